#pragma once
// Runs external programs with an argument list (no shell in between) and returns their
// exit status with everything they printed.

#include <QString>
#include <QStringList>

namespace kelvra::Shell {

struct Result {
    int status = -1;   // termination status; -1 when the program failed to start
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
Result run(const QString& executable, const QStringList& arguments);

// Blocking. Runs one fixed command with administrator rights; the system asks for the
// password. On Linux through pkexec; where pkexec is missing, a failed Result.
Result runAsAdmin(FixedCommand command);

} // namespace kelvra::Shell
