#include "platform/SingleInstance.h"

#include "platform/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace kelvra::Platform {

namespace {
constexpr QByteArrayView kRequest = "activate\n";
constexpr QByteArrayView kAnswer = "ok\n";
} // namespace

SingleInstance::SingleInstance(QString base, QObject* parent)
    : QObject(parent), base_(base.isEmpty() ? defaultBase() : std::move(base))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultBase()
{
    // The runtime dir is the user's own (mode 0700), so nobody else can take the name.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/kelvra");
    return QDir::tempPath() + QStringLiteral("/kelvra-") + QString::number(::getuid());
}

bool SingleInstance::claim()
{
    lock_ = std::make_unique<QLockFile>(base_ + QStringLiteral(".lock"));
    // Never stale by age: only the lock of a process that is gone is taken over.
    lock_->setStaleLockTime(0);
    // The running instance may still be starting (lock taken, socket not yet listening).
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        if (lock_->tryLock(0)) {
            listen();
            return true;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            qCWarning(lcPlatform) << "single instance: cannot create the lock" << base_ + QStringLiteral(".lock");
            return true;
        }
        if (askRunning())
            return false;
        QThread::msleep(100);
    }
    qCWarning(lcPlatform) << "single instance: the running instance does not answer; starting anyway";
    return true;
}

bool SingleInstance::askRunning() const
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(500))
        return false;
    socket.write(kRequest.data(), kRequest.size());
    if (!socket.waitForBytesWritten(1000))
        return false;
    // Wait for the answer, so the request is read before this process goes away.
    QByteArray answer;
    while (answer.size() < kAnswer.size() && socket.waitForReadyRead(2000))
        answer += socket.readAll();
    return answer.startsWith(kAnswer.toByteArray());
}

void SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a process that is gone.
    QLocalServer::removeServer(socketName());
    if (!server_->listen(socketName())) {
        qCWarning(lcPlatform) << "single instance: cannot listen on" << socketName() << server_->errorString();
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                const QByteArray got = peer->peek(64);
                if (got.size() < kRequest.size() && !got.contains('\n'))
                    return;   // not all there yet
                if (got.startsWith(kRequest.toByteArray())) {
                    peer->write(kAnswer.data(), kAnswer.size());
                    peer->flush();
                    Q_EMIT activationRequested();
                }
                peer->readAll();
                peer->disconnectFromServer();
            });
        }
    });
}

} // namespace kelvra::Platform
