#pragma once
// Runs external programs with an argument list (no shell in between) and returns their
// exit status with everything they printed. Every run is bounded: a deadline, a cap on the
// output kept and an optional cancellation; whichever ends the run stops the program and
// everything it started.

#include "platform/Cancellation.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::Shell {

// What ended a run before the program did.
enum class Stop { none, deadline, outputCap, cancelled };

struct Result {
    int status = -1;   // exit status; 128 + the signal number when a signal ended it;
                       // -1 when the program failed to start or was stopped
    QString output;    // stdout and stderr interleaved, UTF-8 with invalid bytes repaired;
                       // the launch error's description when it failed to start; why it was
                       // stopped (in Vietnamese) when stoppedBy is not none
    Stop stoppedBy = Stop::none;

    bool operator==(const Result&) const = default;
};

// The bounds of one run. Each caller sets a deadline fitting its job.
struct Limits {
    std::chrono::milliseconds deadline = std::chrono::minutes(1);
    std::size_t outputCap = 16 * 1024 * 1024;    // bytes; more is a failure
    std::shared_ptr<Platform::Cancellation> cancel;   // optional
};

// The administrator tasks' bounds: long enough for the password prompt and the job.
inline constexpr std::chrono::milliseconds adminDeadline = std::chrono::minutes(30);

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
// gets an empty stdin, no other inherited descriptors, one pipe for stdout and stderr, and
// no terminal. Arguments are encoded with QFile::encodeName. Output is read to its end (a
// background child of the program included) within the limits; past them the result is a
// failure (status -1) whose stoppedBy says why.
Result run(const QString& executable, const QStringList& arguments, const Limits& limits = {});

// The same with arguments as raw bytes, for paths that are not valid UTF-8.
Result runBytes(const std::string& executable, const std::vector<std::string>& arguments,
                const Limits& limits = {});

// Blocking. Runs one fixed command with administrator rights through the system's tool
// (Platform::elevatedCommand); the system asks for the password through the desktop's
// authentication agent, never on a terminal. Where the tool is missing: status -1 and a
// description. When the user dismisses the password dialog, or is not allowed, see
// isAdminRefusal; when no agent runs, noAgentText.
Result runAsAdmin(FixedCommand command, const Limits& limits = {adminDeadline, 1024 * 1024, {}});

// What runAsAdmin says when no authentication agent could ask for the password.
extern const char* const noAgentText;

// Stops every run in progress, and every later one before it starts, as cancelled: for the
// application's end, so that no background task waits for a program to finish. Irreversible.
void stopAll();

// The administrator's password was refused or the dialog dismissed
// (Platform::elevationRefused). The shell uses the same statuses for a command it cannot
// find or execute, which our fixed commands never are.
bool isAdminRefusal(const Result& result);

// Tests only: the program that stands in for the system's elevation tool (empty restores it).
void setAdminRunnerForTesting(const QString& executable);

} // namespace kelvra::Shell
