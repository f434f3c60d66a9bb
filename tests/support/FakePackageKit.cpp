#include "support/FakePackageKit.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <cstdlib>

namespace kelvra::test {

FakePackageKit::FakePackageKit(bool withStandIn)
{
    const QString d = dir_.path();
    // No service folders: nothing on this bus is ever started by activation.
    QFile config(dir_.filePath(QStringLiteral("bus.conf")));
    if (config.open(QIODevice::WriteOnly))
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                    "<busconfig>\n"
                                    "  <type>custom</type>\n"
                                    "  <listen>unix:path=%1/bus</listen>\n"
                                    "  <auth>EXTERNAL</auth>\n"
                                    "  <policy context=\"default\">\n"
                                    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                    "    <allow eavesdrop=\"true\"/>\n"
                                    "    <allow own=\"*\"/>\n"
                                    "  </policy>\n"
                                    "</busconfig>\n")
                         .arg(d)
                         .toUtf8());
    config.close();
    setScenario({});

    // Its complaints (an fd limit it may not raise) are no part of any test.
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    // --nofork keeps the daemon as the direct child that QProcess can later stop, and
    // --print-address=1 sends the bus address to standard output, where it is read below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--config-file=") + config.fileName()});
    if (!daemon_.waitForStarted(5000))
        return;
    // One budget of 10 seconds covers both the wait for the address and the later wait for the
    // service name.
    QDeadlineTimer deadline(10000);
    while (!daemon_.canReadLine() && !deadline.hasExpired())
        daemon_.waitForReadyRead(int(deadline.remainingTime()));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        return;
    if (!withStandIn) {
        running_ = true;
        ::setenv("KELVRA_PACKAGEKIT_BUS", address_.toUtf8().constData(), 1);
        return;
    }

    standIn_.setProcessChannelMode(QProcess::ForwardedChannels);
    standIn_.start(QStringLiteral(KELVRA_PACKAGEKIT_STANDIN),
                   {address_, dir_.filePath(QStringLiteral("scenario.json")), dir_.filePath(QStringLiteral("calls"))});
    if (!standIn_.waitForStarted(5000))
        return;

    // Ready once the stand-in owns its name.
    const QString probe = QStringLiteral("kelvra-test-probe-%1").arg(reinterpret_cast<quintptr>(this));
    {
        // The inner block ends this object before disconnectFromBus, since Qt closes a connection
        // only when no QDBusConnection refers to it. The address of this in the name keeps probes
        // of objects alive together apart.
        QDBusConnection bus = QDBusConnection::connectToBus(address_, probe);
        while (bus.isConnected() && !deadline.hasExpired()) {
            if (bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.PackageKit"))) {
                running_ = true;
                break;
            }
            QThread::msleep(10);
        }
    }
    QDBusConnection::disconnectFromBus(probe);
    if (running_)
        ::setenv("KELVRA_PACKAGEKIT_BUS", address_.toUtf8().constData(), 1);
}

FakePackageKit::~FakePackageKit()
{
    ::unsetenv("KELVRA_PACKAGEKIT_BUS");
    for (QProcess* p : {&standIn_, &daemon_}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

void FakePackageKit::setScenario(const QJsonObject& scenario) const
{
    QFile f(dir_.filePath(QStringLiteral("scenario.json")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QJsonDocument(scenario).toJson());
}

QJsonObject FakePackageKit::scenario() const
{
    QFile f(dir_.filePath(QStringLiteral("scenario.json")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Text that does not parse gives a null document, whose object() is empty.
    return QJsonDocument::fromJson(f.readAll()).object();
}

QStringList FakePackageKit::calls() const
{
    QFile f(dir_.filePath(QStringLiteral("calls")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList FakePackageKit::calls(const QString& method) const
{
    QStringList out;
    for (const QString& c : calls())
        if (c == method || c.startsWith(method + u' '))
            out << c;
    return out;
}

} // namespace kelvra::test
