/*
 * Starts a program with both output streams on one pipe, watches it until it ends or meets a
 * limit, and turns the outcome into a Result. run encodes Qt strings and runAsAdmin wraps a fixed
 * command in the elevation tool; both end in runBytes. Two cancellations reach each run: the
 * caller's optional one and a process-wide one that stopAll sets for good. The replacement for the
 * elevation tool is shared too, guarded by adminMutex.
 */
#include "engine/Shell.h"

#include "engine/FS.h"
#include "platform/Elevation.h"
#include "platform/ProcessSpawn.h"

#include <QFile>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace kelvra::Shell {
namespace {

std::mutex adminMutex;
QString adminOverride;

// Stops every run at once when the application quits.
Platform::Cancellation& quitting()
{
    static Platform::Cancellation c;
    return c;
}

QString launchError(const std::string& executable, int err)
{
    return displayText(executable) + QStringLiteral(": ")
         + QString::fromLocal8Bit(std::strerror(err));
}

QString duration(std::chrono::milliseconds d)
{
    // Rounds up, so 1500 ms reads as 2 giây. Minutes appear only for whole ones from two upwards:
    // 60 s and 150 s stay in seconds, 1800 s becomes 30 phút.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(d).count();
    if (seconds >= 120 && seconds % 60 == 0)
        return QStringLiteral("%1 phút").arg(seconds / 60);
    return QStringLiteral("%1 giây").arg(seconds);
}

QString amount(std::size_t bytes)
{
    // Decimal units, with the remainder dropped: the default cap of 16 * 1024 * 1024 = 16777216
    // bytes is shown as 16 MB.
    if (bytes >= 1000 * 1000)
        return QStringLiteral("%1 MB").arg(bytes / (1000 * 1000));
    if (bytes >= 1000)
        return QStringLiteral("%1 kB").arg(bytes / 1000);
    return QStringLiteral("%1 byte").arg(bytes);
}

// Why the run was stopped, for the row or message that shows the failure.
QString stopText(const std::string& executable, Stop stop, const Limits& limits)
{
    const QString name = QStringLiteral("“") + displayText(std::filesystem::path(executable).filename())
                       + QStringLiteral("”");
    switch (stop) {
    case Stop::deadline:
        return name + QStringLiteral(" không xong sau ") + duration(limits.deadline) + QStringLiteral(" nên đã bị dừng.");
    case Stop::outputCap:
        return name + QStringLiteral(" in ra quá nhiều (hơn ") + amount(limits.outputCap) + QStringLiteral(") nên đã bị dừng.");
    case Stop::cancelled:
        return QStringLiteral("Đã dừng ") + name + QStringLiteral(" theo yêu cầu.");
    case Stop::none:
        break;
    }
    return {};
}

Stop stopOf(Platform::ChildEnd end)
{
    switch (end) {
    case Platform::ChildEnd::deadline: return Stop::deadline;
    case Platform::ChildEnd::outputCap: return Stop::outputCap;
    case Platform::ChildEnd::cancelled: return Stop::cancelled;
    case Platform::ChildEnd::finished: break;
    }
    return Stop::none;
}

} // namespace

const char* const noAgentText = "Không có chương trình xác thực nào đang chạy nên không thể hỏi mật khẩu quản trị.";

Result runBytes(const std::string& executable, const std::vector<std::string>& arguments, const Limits& limits)
{
    // Tested before the pipe and the child exist. A cancellation that comes later is noticed
    // through the descriptors handed to watchChild.
    if ((limits.cancel && limits.cancel->isCancelled()) || quitting().isCancelled())
        return {-1, stopText(executable, Stop::cancelled, limits), Stop::cancelled};
    Platform::Fd output, childOutput;
    if (Platform::outputPipe(output, childOutput) != 0)
        return {-1, launchError(executable, errno)};

    Platform::Fd input = Platform::emptyInput();
    if (!input.valid())
        return {-1, launchError(executable, errno)};
    pid_t pid = 0;
    const int rc = Platform::spawnProcess(pid, executable, arguments, input.get(), childOutput.get());
    input.reset();
    childOutput.reset();   // only the child holds the writing end now, so EOF comes when it is done
    // The spawn reports its error as the return value, so rc is described here and not errno,
    // which the resets above may have changed.
    if (rc != 0)
        return {-1, launchError(executable, rc)};

    // Everything is read before waiting: a child filling the pipe would otherwise never end.
    const Platform::ChildRun child = Platform::watchChild(
        pid, std::move(output), limits.deadline, limits.outputCap,
        {limits.cancel ? limits.cancel->descriptor() : -1, quitting().descriptor()});
    // A stopped run gives up its partial output: the explanation takes its place and the status
    // stays -1.
    if (const Stop stop = stopOf(child.end); stop != Stop::none)
        return {-1, stopText(executable, stop, limits), stop};
    const int wstatus = child.waitStatus;
    int status = -1;
    // A normal exit keeps its own code, while a signal is moved above 128, so signal 9 gives 137.
    if (WIFEXITED(wstatus))
        status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        status = 128 + WTERMSIG(wstatus);
    // invalid sequences become U+FFFD
    return {status, QString::fromUtf8(child.output.data(), qsizetype(child.output.size()))};
}

Result run(const QString& executable, const QStringList& arguments, const Limits& limits)
{
    std::vector<std::string> args;
    args.reserve(std::size_t(arguments.size()));
    for (const QString& a : arguments)
        args.push_back(QFile::encodeName(a).toStdString());
    return runBytes(QFile::encodeName(executable).toStdString(), args, limits);
}

Result runAsAdmin(FixedCommand command, const Limits& limits)
{
    QString runner;
    {
        // Copied under the lock and released at once, so a run that blocks for minutes never holds
        // adminMutex.
        std::lock_guard g(adminMutex);
        runner = adminOverride;
    }
    const Platform::ElevatedCommand elevated =
        Platform::elevatedCommand(command.text(), QFile::encodeName(runner).toStdString());
    if (::access(elevated.program.c_str(), X_OK) != 0) {
        // Saved first, because building the message may overwrite errno.
        const int err = errno;
        return {-1, QStringLiteral("Không có ") + QLatin1String(Platform::elevationToolName())
                        + QStringLiteral(" nên không thể xin quyền quản trị (") + launchError(elevated.program, err)
                        + QLatin1Char(')')};
    }
    Result r = runBytes(elevated.program, elevated.arguments, limits);
    // Only the text is replaced; the status stays as the tool gave it, so isAdminRefusal judges
    // the same value.
    if (Platform::noElevationAgent(r.status, r.output))
        r.output = QString::fromUtf8(noAgentText);
    return r;
}

void stopAll()
{
    quitting().cancel();
}

bool isAdminRefusal(const Result& result)
{
    return Platform::elevationRefused(result.status);
}

void setAdminRunnerForTesting(const QString& executable)
{
    // Takes effect from the next runAsAdmin, since a run already started works on its own copy.
    std::lock_guard g(adminMutex);
    adminOverride = executable;
}

} // namespace kelvra::Shell
