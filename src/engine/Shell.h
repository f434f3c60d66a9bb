#pragma once
// Runs external programs with an argument list (no shell in between) and returns their
// exit status with everything they printed.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace kelvra::Shell {

struct Result {
    int status = -1;   // exit status; 128 + the signal number when a signal ended it;
                       // -1 when the program failed to start
    QString output;    // stdout and stderr interleaved, UTF-8 with invalid bytes repaired;
                       // the launch error's description when it failed to start

    bool operator==(const Result&) const = default;
};

// A command text fixed in the program itself. The constructor is consteval, so text
// assembled at run time, read from a file or typed by the user cannot become one.
class FixedCommand {
public:
    template <std::size_t N>
    consteval FixedCommand(const char (&text)[N]) : text_(text) {}
    const char* text() const { return text_; }

private:
    const char* text_;
};

// Blocking. executable is an absolute path; arguments are passed as they are. The child
// gets an empty stdin, no other inherited descriptors, and one pipe for stdout and stderr.
// Arguments are encoded with QFile::encodeName.
Result run(const QString& executable, const QStringList& arguments);

// The same with arguments as raw bytes, for paths that are not valid UTF-8.
Result runBytes(const std::string& executable, const std::vector<std::string>& arguments);

// Blocking. Runs one fixed command with administrator rights; the system asks for the
// password. On Linux: pkexec /bin/sh -c <command>. Where pkexec is missing: status -1 and
// a description. When the user dismisses the password dialog, or is not allowed, pkexec
// ends with 126 or 127 (see isAdminRefusal).
Result runAsAdmin(FixedCommand command);

// The administrator's password was refused or the dialog dismissed (pkexec's 126 and
// 127). The shell uses the same two statuses for a command it cannot find or execute,
// which our fixed commands never are.
bool isAdminRefusal(const Result& result);

// Tests only: the program that stands in for pkexec (empty restores the real one).
void setAdminRunnerForTesting(const QString& executable);

} // namespace kelvra::Shell
