#include "engine/Shell.h"

#include "engine/FS.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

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

// A descriptor that reads as end-of-file at once: the null device, or an empty pipe with its
// writing end closed where /dev/null is not the real device (a regular file left in its
// place would hand the child whatever was written into it).
int emptyInput()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3))
        return fd;
    if (fd >= 0)
        ::close(fd);
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0)
        return -1;
    ::close(p[1]);
    return p[0];
}

// Spawns with the file actions the child needs: an empty stdin, the pipe's writing end as
// stdout and stderr, every other descriptor closed, default signal handling.
int spawn(pid_t& pid, const std::string& executable, const std::vector<std::string>& arguments,
          int inputFd, int writeFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    posix_spawn_file_actions_adddup2(&actions, writeFd, 1);
    posix_spawn_file_actions_adddup2(&actions, writeFd, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);   // SIGPIPE ignored by us is not inherited
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const int rc = posix_spawn(&pid, executable.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

} // namespace

Result runBytes(const std::string& executable, const std::vector<std::string>& arguments)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {-1, launchError(executable, errno)};

    const int input = emptyInput();
    if (input < 0) {
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return {-1, launchError(executable, err)};
    }
    pid_t pid = 0;
    const int rc = spawn(pid, executable, arguments, input, fds[1]);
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
