#include "engine/Shell.h"

#include "engine/FS.h"
#include "platform/ProcessSpawn.h"

#include <QFile>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace kelvra::Shell {
namespace {

const char* const pkexecPath = "/usr/bin/pkexec";

std::mutex adminMutex;
QString adminOverride;

QString launchError(const std::string& executable, int err)
{
    return displayText(executable) + QStringLiteral(": ")
         + QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

Result runBytes(const std::string& executable, const std::vector<std::string>& arguments)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {-1, launchError(executable, errno)};

    const int input = Platform::emptyInput();
    if (input < 0) {
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return {-1, launchError(executable, err)};
    }
    pid_t pid = 0;
    const int rc = Platform::spawnProcess(pid, executable, arguments, input, fds[1]);
    ::close(input);
    ::close(fds[1]);   // only the child holds the writing end now, so EOF comes when it is done
    if (rc != 0) {
        ::close(fds[0]);
        return {-1, launchError(executable, rc)};
    }

    // Everything is read before waiting: a child filling the pipe would otherwise never end.
    QByteArray bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0)
            bytes.append(buf, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);

    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {}
    int status = -1;
    if (WIFEXITED(wstatus))
        status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        status = 128 + WTERMSIG(wstatus);
    return {status, QString::fromUtf8(bytes)};   // invalid sequences become U+FFFD
}

Result run(const QString& executable, const QStringList& arguments)
{
    std::vector<std::string> args;
    args.reserve(std::size_t(arguments.size()));
    for (const QString& a : arguments)
        args.push_back(QFile::encodeName(a).toStdString());
    return runBytes(QFile::encodeName(executable).toStdString(), args);
}

Result runAsAdmin(FixedCommand command)
{
    QString runner;
    {
        std::lock_guard g(adminMutex);
        runner = adminOverride;
    }
    if (runner.isEmpty())
        runner = QString::fromLatin1(pkexecPath);
    const QByteArray exe = QFile::encodeName(runner);
    if (::access(exe.constData(), X_OK) != 0) {
        const int err = errno;
        return {-1, QStringLiteral("Không có pkexec nên không thể xin quyền quản trị (")
                        + launchError(exe.toStdString(), err) + QLatin1Char(')')};
    }
    return runBytes(exe.toStdString(), {"/bin/sh", "-c", command.text()});
}

bool isAdminRefusal(const Result& result)
{
    return result.status == 126 || result.status == 127;
}

void setAdminRunnerForTesting(const QString& executable)
{
    std::lock_guard g(adminMutex);
    adminOverride = executable;
}

} // namespace kelvra::Shell
