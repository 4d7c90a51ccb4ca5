#pragma once
// Root of every exception the system raises: a fixed English message.

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// The conversion error of text-to-value routines (addresses, hexadecimal text, assignment).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
