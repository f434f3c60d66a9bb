/*
 * Runs one PackageKit transaction from its creation to its end and returns what it gathered as an
 * Answer. call() opens a private Connection, creates the transaction, attaches a Listener to its
 * signals and only then starts the requested method, because results arrive as signals and not in
 * the method's reply. It then blocks in the Listener's event loop until Finished, the loss of the
 * service or the deadline. A step that fails before that wait returns an Answer holding nothing
 * but the failure text; after it, whatever was gathered is returned too.
 */
#include "services/PackageKit.h"

#include "engine/Env.h"
#include "services/Log.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QLocale>
#include <QObject>
#include <QTimer>

#include <cstdlib>

namespace kelvra::PackageKit {
namespace {

// Doubles as the interface name for CreateTransaction and as the name watched in ownerChanged().
const QString service = QStringLiteral("org.freedesktop.PackageKit");
const QString transactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");

// A reply to one method call: a missing PackageKit or a dead bus answers at once, a daemon
// starting by activation within a second or two.
constexpr int replyTimeoutMs = 5000;

std::optional<QString> testBus()
{
    // Unset and empty are treated alike, so an empty variable leaves test mode without a bus.
    const char* address = std::getenv("KELVRA_PACKAGEKIT_BUS");
    if (!address || !*address)
        return std::nullopt;
    return QString::fromLocal8Bit(address);
}

// Gathers one transaction's signals on the thread that waits for them.
class Listener : public QObject {
    Q_OBJECT
public:
    Answer answer;
    // quit() on a loop that is not running yet is lost, since exec() starts afresh. The slots
    // therefore also record the end in finished or answer.failure, which call() checks before and
    // after waiting.
    QEventLoop loop;
    bool finished = false;

public Q_SLOTS:
    void package(uint info, const QString& id, const QString&) { answer.packages.push_back({info, id}); }
    void details(const QVariantMap& data) { answer.details.push_back(data); }
    void files(const QString& id, const QStringList& list) { answer.files.emplace_back(id, list); }
    void errorCode(uint code, const QString& text) { answer.error = std::pair(std::uint32_t(code), text); }
    void done(uint exit, uint)
    {
        answer.exit = exit;
        finished = true;
        loop.quit();
    }
    // PackageKit ended (or crashed) in the middle: no Finished will come.
    void ownerChanged(const QString& name, const QString&, const QString& owner)
    {
        // The bus announces owner changes for other names too, hence the name check. An empty new
        // owner means the name was given up; a daemon gaining the name has a non-empty one and is
        // ignored.
        if (name == service && owner.isEmpty()) {
            answer.failure = QStringLiteral("PackageKit left the bus");
            loop.quit();
        }
    }
};

// A connection of this transaction's own, closed when it goes.
class Connection {
public:
    Connection()
    {
        static QAtomicInteger<int> counter;
        // Qt hands back the existing connection when a name is reused, so two calls sharing one
        // name would share a connection and the first to end would close it for both. The atomic
        // counter keeps names distinct across threads: "kelvra-packagekit-0", then "-1".
        name_ = QStringLiteral("kelvra-packagekit-%1").arg(counter.fetchAndAddRelaxed(1));
    }
    ~Connection() { QDBusConnection::disconnectFromBus(name_); }
    QDBusConnection open() const
    {
        if (Env::isTestMode()) {
            const auto address = testBus();
            // Falling through to the system bus here would let a test reach the real package
            // service. The unconnected object makes call() stop at its isConnected() check.
            if (!address)
                return QDBusConnection(name_);   // not connected
            return QDBusConnection::connectToBus(*address, name_);
        }
        return QDBusConnection::connectToBus(QDBusConnection::SystemBus, name_);
    }

private:
    QString name_;
};

QString describe(const QDBusMessage& reply)
{
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

} // namespace

std::optional<PackageId> PackageId::parse(const QString& id)
{
    // split() keeps empty parts, so "foo;1.0;amd64;" is valid with empty data, while "foo;1.0" has
    // two parts and is refused.
    const QStringList parts = id.split(u';');
    if (parts.size() != 4 || parts[0].isEmpty())
        return std::nullopt;
    return PackageId{parts[0], parts[1], parts[2], parts[3]};
}

bool configured()
{
    return !Env::isTestMode() || testBus().has_value();
}

// Waiting runs an event loop on the calling thread, so other events of that thread can be handled
// before this returns.
Answer call(const QString& method, const QVariantList& arguments, std::chrono::milliseconds deadline, bool interactive)
{
    Answer failed;
    if (!configured()) {
        failed.failure = QStringLiteral("no PackageKit in test mode");
        return failed;
    }
    Connection connection;
    QDBusConnection bus = connection.open();
    if (!bus.isConnected()) {
        failed.failure = QStringLiteral("no bus: ") + bus.lastError().message();
        return failed;
    }

    const QDBusMessage created = bus.call(
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/PackageKit"), service,
                                       QStringLiteral("CreateTransaction")),
        QDBus::Block, replyTimeoutMs);
    // The count is checked before front() is touched, as a reply without arguments would have no
    // first element.
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().size() != 1
        || !created.arguments().front().canConvert<QDBusObjectPath>()) {
        failed.failure = QStringLiteral("CreateTransaction: ") + describe(created);
        return failed;
    }
    const QString path = created.arguments().front().value<QDBusObjectPath>().path();
    if (path.isEmpty()) {
        failed.failure = QStringLiteral("CreateTransaction: no transaction");
        return failed;
    }

    // Declared after connection, so it is destroyed first and its slots are detached while the bus
    // is still open. The signals are connected before the method starts; connecting later could
    // miss early packages or Finished itself.
    Listener listener;
    const auto listen = [&](const char* name, const char* slot) {
        return bus.connect(service, path, transactionInterface, QString::fromLatin1(name), &listener, slot);
    };
    listen("Package", SLOT(package(uint, QString, QString)));
    listen("Details", SLOT(details(QVariantMap)));
    listen("Files", SLOT(files(QString, QStringList)));
    listen("ErrorCode", SLOT(errorCode(uint, QString)));
    bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), &listener,
                SLOT(ownerChanged(QString, QString, QString)));
    // Finished is the one subscription whose result is checked: without it even a successful
    // transaction would wait out the deadline.
    if (!listen("Finished", SLOT(done(uint, uint)))) {
        failed.failure = QStringLiteral("cannot listen to the transaction");
        return failed;
    }

    const auto transactionCall = [&](const QString& name, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, transactionInterface, name);
        m.setArguments(args);
        m.setInteractiveAuthorizationAllowed(interactive);
        return m;
    };
    // With a Vietnamese locale the first hint reads "locale=vi_VN.UTF-8".
    const QStringList hints{QStringLiteral("locale=") + QLocale().name() + QStringLiteral(".UTF-8"),
                            QStringLiteral("interactive=") + QLatin1String(interactive ? "true" : "false"),
                            QStringLiteral("background=false")};
    // Hints are optional to the outcome: a refusal is logged and the transaction goes on.
    const QDBusMessage hinted = bus.call(transactionCall(QStringLiteral("SetHints"), {hints}), QDBus::Block, replyTimeoutMs);
    if (hinted.type() != QDBusMessage::ReplyMessage)
        qCWarning(lcServices) << "PackageKit SetHints:" << describe(hinted);

    // A reply here means only that the method was accepted; an error reply ends the call at once
    // instead of waiting for signals.
    const QDBusMessage started = bus.call(transactionCall(method, arguments), QDBus::Block, replyTimeoutMs);
    if (started.type() != QDBusMessage::ReplyMessage) {
        failed.failure = method + QStringLiteral(": ") + describe(started);
        return failed;
    }

    if (!listener.finished && listener.answer.failure.isEmpty()) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &listener.loop, &QEventLoop::quit);
        // The deadline counts from here, after the blocking replies above, each of which has its
        // own timeout.
        timer.start(deadline);
        listener.loop.exec();
    }
    // Neither flag set means the timer ended the loop. Cancel is sent without waiting for its
    // reply, so a stuck daemon cannot hold the caller any longer.
    if (!listener.finished && listener.answer.failure.isEmpty()) {
        bus.call(transactionCall(QStringLiteral("Cancel"), {}), QDBus::NoBlock);
        listener.answer.failure = method + QStringLiteral(": no answer within the deadline");
    } else if (!listener.finished) {
        // Puts the method in front of the reason, as in "GetFiles: PackageKit left the bus".
        listener.answer.failure = method + QStringLiteral(": ") + listener.answer.failure;
    }
    return std::move(listener.answer);
}

} // namespace kelvra::PackageKit

#include "PackageKit.moc"
