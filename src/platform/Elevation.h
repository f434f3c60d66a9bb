#pragma once
// Running one fixed shell text with administrator rights the way this system does it: the
// desktop's authentication agent asks for the password, never a terminal. Linux: pkexec.

#include <QString>

#include <string>
#include <vector>

namespace kelvra::Platform {

// What to start for one elevated run: the tool and its arguments.
struct ElevatedCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// How to run `command` (a text for /bin/sh -c) with administrator rights. `tool`, when not
// empty, stands in for the system's tool (tests). Linux: pkexec --disable-internal-agent
// /bin/sh -c <command>.
ElevatedCommand elevatedCommand(const char* command, const std::string& tool = {});

// The system tool's name, for a message that it is missing: "pkexec".
const char* elevationToolName();

// The tool's status when the user dismissed the password dialog (pkexec's 126).
inline constexpr int elevationDismissed = 126;

// The password was refused or the dialog dismissed: pkexec's 126 and 127. The shell uses the
// same two statuses for a command it cannot find or execute.
bool elevationRefused(int status);

// A run the tool ended because no authentication agent was there to ask.
bool noElevationAgent(int status, const QString& output);

} // namespace kelvra::Platform
