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

// A range of a buffer or list lies outside it.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// An argument is not acceptable (wrong length, wrong form).
class EArgumentException : public Exception {
public:
    using Exception::Exception;
};

// A required argument was missing (a null pointer); the message names the argument.
class EArgumentNilException : public EArgumentException {
public:
    using EArgumentException::EArgumentException;
};

// An argument lies outside the values allowed; the message names the argument.
class EArgumentOutOfRangeException : public EArgumentException {
public:
    using EArgumentException::EArgumentException;
};
