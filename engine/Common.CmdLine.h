#pragma once
// Command-line options and SNMP connection strings ("host:2:community", "host:3:user:authPriv:...").

#include "Common.SNMPCore.h"
#include "Exception.h"

#include <cstdint>
#include <string>
#include <vector>

// Any bad command-line input.
class EParameterProblem : public Exception {
public:
    using Exception::Exception;
};

// A connection string that does not parse; the message names the field at fault.
class EConnectionStringError : public EParameterProblem {
public:
    using EParameterProblem::EParameterProblem;
};

namespace Common::CmdLine {

// Flags of GetSwitchValue.
constexpr uint8_t kValueAsNextParam = 1; // "-name value"
constexpr uint8_t kValueAfterColon = 2;  // "-name:value"

// The program's parameters, without the program path. Set once at start-up (SetParams) or by
// tests; GetSwitchValue reads them.
void SetParams(std::vector<std::string> params);
const std::vector<std::string>& Params();

// Finds the value option Name (without its "-" or "/" prefix) among the parameters. Only the
// first occurrence is read. True when the option is present; Value is empty unless one was
// given. Never throws.
bool GetSwitchValue(const std::string& name, std::string& value, bool ignoreCase = true,
                    uint8_t flags = kValueAsNextParam | kValueAfterColon);
// As above over an explicit parameter list.
bool GetSwitchValue(const std::vector<std::string>& params, const std::string& name,
                    std::string& value, bool ignoreCase, uint8_t flags);

// True when some parameter is exactly "-" or "/" followed by name (letter case counts).
bool HasFlag(const std::vector<std::string>& params, const std::string& name);

// Splits at ":"; a field opened by a double quote runs to its closing quote and may hold ":"
// (a doubled quote inside is one quote).
std::vector<std::string> SplitConnectionFields(const std::string& text);

// Fills target from the connection string. A community or password written env:NAME is read
// from that environment variable ("Environment variable "NAME" is not set" when it is not).
// Throws EConnectionStringError; fields read before the error stay in target.
void ParseConnectionString(const std::string& text, TSNMPAuthInfo& target);

} // namespace Common::CmdLine
