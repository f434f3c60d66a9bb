#pragma once
// One running Kelvra per user. The first process holds a per-user lock file and listens on a
// local socket beside it; a later launch finds the lock held, asks the running process to
// bring its main window forward and then exits. Main thread only.
// Implementation: platform/linux/SingleInstance.cpp.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace kelvra::Platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `base` names the lock ("<base>.lock") and the socket ("<base>.socket"); empty takes the
    // user's own, defaultBase(). Tests pass a path in their temp dir.
    explicit SingleInstance(QString base = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/kelvra, or kelvra-<uid> in the temp folder without a runtime dir.
    static QString defaultBase();

    // True when this process is the one instance from now on (it listens for later
    // launches); false when a running instance took the request to come forward, so this
    // process should exit. When the lock is held but nobody answers within a few seconds,
    // true as well: starting twice beats not starting at all.
    bool claim();

    QString socketName() const { return base_ + QStringLiteral(".socket"); }

Q_SIGNALS:
    // A later launch asked for the main window.
    void activationRequested();

private:
    bool askRunning() const;
    void listen();

    QString base_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace kelvra::Platform
