// A stand-in for the PackageKit daemon on a private bus, for tests. It owns
// org.freedesktop.PackageKit on the bus at argv[1], reads what to answer from the JSON file
// argv[2] at every call (so a test can change it between calls) and appends one line per
// method call to argv[3]. It answers the way PackageKit 1.2.6 with its apt backend does:
// transactions are objects made by CreateTransaction and usable only from the connection
// that made them; results come as Package, Details, Files and ErrorCode signals, then
// Finished.
//
// The JSON file:
//   {"packages": [{"id": "name;version;arch;data", "files": [...], "size": N,
//                  "requiredBy": ["other;id;..;.."]}],
//    "updates": [{"id": "...", "info": N}],
//    "remove": "ok" | "refused" | "failed" | "cancelled" | "hang",
//    "malformed": false,
//    "hang": ["GetUpdates", ...],         methods that never finish
//    "crash": ["GetUpdates", ...]}        methods during which the daemon dies
// A removal that succeeds takes the package out of the file's "packages".

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <vector>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kService = "org.freedesktop.PackageKit";
constexpr const char* kTransaction = "org.freedesktop.PackageKit.Transaction";

// PackageKit's enumerations, as numbers on the bus.
constexpr quint32 infoInstalled = 1, infoRemoving = 13;
constexpr quint32 exitSuccess = 1, exitFailed = 2, exitCancelled = 3;
constexpr quint32 errorDepResolution = 13, errorTransactionCancelled = 17, errorNotAuthorized = 48,
                  errorFailedToRemove = 59;
// These are bit masks, tested with &, unlike the plain numbers above.
constexpr quint64 flagSimulate = 1 << 2;
constexpr quint64 filterApplication = 1 << 24;

// Gives an argument's form in the log. List elements are joined by blanks, so GetFiles with the
// ids a and b is logged as "GetFiles a b", just as two separate arguments would be.
QString text(const QVariant& v)
{
    if (v.canConvert<QStringList>() && v.typeId() != QMetaType::QString)
        return v.toStringList().join(u' ');
    return v.toString();
}

// One virtual object serves every path: PackageKit's own and those of the transactions, which
// exist only as keys in owners_. Packages and behaviour are read from the scenario file for each
// method answered, so only owners_ and next_ carry over from call to call.
class StandIn : public QDBusVirtualObject {
public:
    StandIn(QString scenario, QString log) : scenario_(std::move(scenario)), log_(std::move(log)) {}

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells QtDBus that the message is dealt with, so every path through here has
    // to send its own reply.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        QStringList words{m.member()};
        for (const QVariant& a : m.arguments())
            words << text(a);
        // Logged before any check, so refused, hanging and crashing calls appear too.
        record(words.join(u' '));

        if (m.path() == u"/org/freedesktop/PackageKit") {
            if (m.member() != u"CreateTransaction")
                return refuse(m, bus, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
            // The first path is "/1_standin"; the counter only grows, so no path is given out
            // twice.
            const QString path = QStringLiteral("/%1_standin").arg(++next_);
            // service() is the sender's unique name on the bus, which the check further down
            // compares on later calls.
            owners_[path] = m.service();
            bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(path))));
            return true;
        }
        if (!owners_.contains(m.path()))
            return refuse(m, bus, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
        if (owners_.value(m.path()) != m.service())
            return refuse(m, bus, QStringLiteral("org.freedesktop.PackageKit.Transaction.RefusedByPolicy"));
        // The empty reply only says that the work was accepted; results follow as signals. A
        // method that hangs therefore still gets its reply, but never a Finished.
        bus.send(m.createReply());
        // Both are accepted without effect: Cancel neither ends a hanging transaction nor sends a
        // signal.
        if (m.member() == u"SetHints" || m.member() == u"Cancel")
            return true;
        answer(m, bus);
        return true;
    }

private:
    bool refuse(const QDBusMessage& m, const QDBusConnection& bus, const QString& name)
    {
        bus.send(m.createErrorReply(name, QStringLiteral("refused by the stand-in")));
        return true;
    }

    // The file is closed again before the call gets its reply, so a test holding the reply can
    // already read the line. If the log can't be opened, the line is dropped.
    void record(const QString& line) const
    {
        QFile f(log_);
        if (f.open(QIODevice::Append))
            f.write(line.toUtf8() + '\n');
    }

    // A missing or unreadable file gives an empty object: no packages, no updates and nothing that
    // hangs.
    QJsonObject load() const
    {
        QFile f(scenario_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    void save(const QJsonObject& o) const
    {
        QFile f(scenario_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QJsonDocument(o).toJson());
    }

    // The C++ type of each argument decides its type on the bus, so a number has to be passed as
    // exactly the quint32 or quint64 the client expects.
    void signal(const QDBusConnection& bus, const QString& path, const char* name, const QVariantList& args) const
    {
        QDBusMessage s = QDBusMessage::createSignal(path, QString::fromLatin1(kTransaction), QString::fromLatin1(name));
        s.setArguments(args);
        bus.send(s);
    }

    // The summary is made from the id's first field: "vim;2:9.0.1378-2;amd64;..." gives "summary
    // of vim".
    void package(const QDBusConnection& bus, const QString& path, quint32 info, const QString& id) const
    {
        signal(bus, path, "Package", {info, id, QStringLiteral("summary of ") + id.section(u';', 0, 0)});
    }

    // Finished closes the transaction for the client, so all results and any error must be sent
    // before this.
    void finish(const QDBusConnection& bus, const QString& path, quint32 exit) const
    {
        signal(bus, path, "Finished", {exit, quint32(12)});
        signal(bus, path, "Destroy", {});
    }

    // Doesn't end the transaction; finish() with a failing exit has to follow.
    void error(const QDBusConnection& bus, const QString& path, quint32 code, const QString& details) const
    {
        signal(bus, path, "ErrorCode", {code, details});
    }

    // Loads the scenario once and works on that copy. "hang" is looked at before "crash", so a
    // method named in both hangs. A known method with the wrong number of arguments falls through
    // to the "not supported" error at the end.
    void answer(const QDBusMessage& m, const QDBusConnection& bus)
    {
        QJsonObject s = load();
        const QString path = m.path();
        const QString method = m.member();
        const QVariantList args = m.arguments();
        const bool malformed = s.value(QLatin1String("malformed")).toBool();
        for (const QJsonValue& h : s.value(QLatin1String("hang")).toArray())
            if (h.toString() == method)
                return;
        for (const QJsonValue& c : s.value(QLatin1String("crash")).toArray())
            if (c.toString() == method) {
                // Dies once the method's reply has gone out, as a daemon crashing mid-work does.
                QTimer::singleShot(200, [] { std::_Exit(1); });
                return;
            }
        QJsonArray packages = s.value(QLatin1String("packages")).toArray();
        // Malformed ids keep two of their four fields: "eog;43.2-1;amd64;installed" becomes
        // "eog;43.2-1".
        auto mangle = [&](const QString& id) { return malformed ? id.section(u';', 0, 1) : id; };
        // The installed packages among the ids asked about.
        auto asked = [&](const QVariant& ids) {
            // The result follows the file's order, not the caller's. Ids not found are left out
            // silently, so asking about an unknown one still ends in success, with no result
            // signal.
            std::vector<QJsonObject> out;
            for (const QJsonValue& v : packages)
                if (ids.toStringList().contains(v.toObject().value(QLatin1String("id")).toString()))
                    out.push_back(v.toObject());
            return out;
        };

        if (method == u"GetPackages" && args.size() == 1) {
            // The application filter keeps the packages that ship a desktop entry.
            const bool applications = args[0].toULongLong() & filterApplication;
            for (const QJsonValue& v : packages) {
                const QJsonObject p = v.toObject();
                bool entry = false;
                // "/usr/share/applications/vim.desktop" counts as an entry, "/usr/bin/vim.basic"
                // does not; one match is enough.
                for (const QJsonValue& f : p.value(QLatin1String("files")).toArray())
                    entry = entry || (f.toString().contains(u"/applications/") && f.toString().endsWith(u".desktop"));
                if (entry || !applications)
                    package(bus, path, infoInstalled, mangle(p.value(QLatin1String("id")).toString()));
            }
            finish(bus, path, exitSuccess);
        } else if (method == u"SearchFiles" && args.size() == 2) {
            // Like the apt backend: more than one path finds nothing.
            const QStringList wanted = args[1].toStringList().size() == 1 ? args[1].toStringList() : QStringList();
            // With wanted empty nothing matches, yet the transaction still finishes successfully,
            // as for a path that no package owns.
            for (const QJsonValue& v : packages) {
                const QJsonObject p = v.toObject();
                for (const QJsonValue& f : p.value(QLatin1String("files")).toArray()) {
                    if (wanted.contains(f.toString())) {
                        package(bus, path, infoInstalled, mangle(p.value(QLatin1String("id")).toString()));
                        // Reports a package once, even if its list repeats the path.
                        break;
                    }
                }
            }
            finish(bus, path, exitSuccess);
        } else if (method == u"GetFiles" && args.size() == 1) {
            for (const QJsonObject& p : asked(args[0])) {
                const QString id = p.value(QLatin1String("id")).toString();
                QStringList files;
                for (const QJsonValue& f : p.value(QLatin1String("files")).toArray())
                    files << f.toString();
                // Malformed replaces the whole list by one path that isn't absolute.
                signal(bus, path, "Files", {mangle(id), malformed ? QStringList{QStringLiteral("relative")} : files});
            }
            finish(bus, path, exitSuccess);
        } else if (method == u"GetDetails" && args.size() == 1) {
            for (const QJsonObject& p : asked(args[0])) {
                const QString id = p.value(QLatin1String("id")).toString();
                QVariantMap d;
                d[QStringLiteral("package-id")] = mangle(id);
                d[QStringLiteral("summary")] = QStringLiteral("summary of ") + id.section(u';', 0, 0);
                d[QStringLiteral("license")] = QStringLiteral("GPL-3+");
                d[QStringLiteral("group")] = quint32(0);
                // A proper size is an unsigned 64-bit number, read through a double, which is
                // exact for whole numbers up to 2^53. Malformed sends a string instead, so the
                // value has the wrong type on the bus.
                if (malformed)
                    d[QStringLiteral("size")] = QStringLiteral("big");
                else
                    d[QStringLiteral("size")] = quint64(p.value(QLatin1String("size")).toDouble());
                signal(bus, path, "Details", {d});
            }
            finish(bus, path, exitSuccess);
        } else if (method == u"GetUpdates") {
            // An update without "info" is sent with 5.
            for (const QJsonValue& v : s.value(QLatin1String("updates")).toArray()) {
                const QJsonObject u = v.toObject();
                package(bus, path, quint32(u.value(QLatin1String("info")).toInt(5)),
                        mangle(u.value(QLatin1String("id")).toString()));
            }
            finish(bus, path, exitSuccess);
        } else if (method == u"RemovePackages" && args.size() == 4) {
            // The fourth argument is ignored. s goes by value, so remove() can edit its copy and
            // save it.
            remove(bus, path, s, args[0].toULongLong(), args[1].toStringList(), args[2].toBool(), malformed);
        } else {
            error(bus, path, 3, QStringLiteral("not supported by the stand-in"));
            finish(bus, path, exitFailed);
        }
    }

    // Works out what would go, and then the checks run in a fixed order: nothing found,
    // simulation, the scenario's "remove" mode, dependents without permission. Only a call that
    // passes them all changes the file.
    void remove(const QDBusConnection& bus, const QString& path, QJsonObject s, quint64 flags, const QStringList& ids,
                bool allowDeps, bool malformed)
    {
        QJsonArray packages = s.value(QLatin1String("packages")).toArray();
        QStringList going;
        for (const QJsonValue& v : packages) {
            const QJsonObject p = v.toObject();
            if (!ids.contains(p.value(QLatin1String("id")).toString()))
                continue;
            going << p.value(QLatin1String("id")).toString();
            // Goes one level deep: the dependents' own "requiredBy" lists are not followed.
            for (const QJsonValue& r : p.value(QLatin1String("requiredBy")).toArray())
                going << r.toString();
        }
        // Reached only if none of the ids is known; an unknown id next to a known one is skipped.
        if (going.isEmpty()) {
            error(bus, path, 7, QStringLiteral("The package is not installed"));
            finish(bus, path, exitFailed);
            return;
        }
        // The simulation lists everything that would go, whatever allow_deps says.
        if (flags & flagSimulate) {
            // Malformed cuts harder here than for the other methods, down to the bare name:
            // "eog;43.2-1;amd64;installed" becomes "eog".
            for (const QString& id : going)
                package(bus, path, infoRemoving, malformed ? id.section(u';', 0, 0) : id);
            finish(bus, path, exitSuccess);
            return;
        }
        // Read after the simulation has returned, so these modes affect real removals only. A
        // missing key means "ok", and so does a word not handled below.
        const QString mode = s.value(QLatin1String("remove")).toString(QStringLiteral("ok"));
        // Hangs the real removal alone, whereas RemovePackages in the "hang" list stops the
        // simulation as well.
        if (mode == u"hang")
            return;
        if (mode == u"refused") {
            error(bus, path, errorNotAuthorized, QStringLiteral("Failed to obtain authentication."));
            finish(bus, path, exitFailed);
            return;
        }
        if (mode == u"cancelled") {
            error(bus, path, errorTransactionCancelled, QStringLiteral("The task was stopped successfully"));
            finish(bus, path, exitCancelled);
            return;
        }
        if (mode == u"failed") {
            error(bus, path, errorFailedToRemove, QStringLiteral("dpkg returned an error code (1)"));
            finish(bus, path, exitFailed);
            return;
        }
        // Removing only eog, which eog-plugins requires, gives two names in going for one id
        // asked, so it fails unless allowDeps is set.
        if (going.size() > ids.size() && !allowDeps) {
            error(bus, path, errorDepResolution, QStringLiteral("Could not remove: other packages depend on it"));
            finish(bus, path, exitFailed);
            return;
        }
        // Dependents that have a record of their own are dropped as well; those without one are
        // only reported.
        QJsonArray kept;
        for (const QJsonValue& v : packages)
            if (!going.contains(v.toObject().value(QLatin1String("id")).toString()))
                kept.append(v);
        s[QStringLiteral("packages")] = kept;
        // Saved before any signal goes out, so a client that asks again after Finished gets the
        // shortened list.
        save(s);
        for (const QString& id : going)
            package(bus, path, infoRemoving, id);
        finish(bus, path, exitSuccess);
    }

    QString scenario_;
    QString log_;
    QMap<QString, QString> owners_;   // transaction path -> the connection that made it
    int next_ = 0;
};

} // namespace

// Exits with 2 for wrong usage and 1 when the bus can't be reached or the registration fails; the
// reason goes to stderr.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: packagekit-standin BUS-ADDRESS SCENARIO.json CALLS.log\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("standin"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "packagekit-standin: no bus at %s\n", argv[1]);
        return 1;
    }
    StandIn standIn(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    // SubPath sends calls for every path below "/" to the one object, so new transactions need no
    // registration. The name is claimed last: a client that waits for it to appear finds the
    // object already in place.
    if (!bus.registerVirtualObject(QStringLiteral("/"), &standIn, QDBusConnection::SubPath)
        || !bus.registerService(QString::fromLatin1(kService))) {
        std::fprintf(stderr, "packagekit-standin: cannot register on the bus\n");
        return 1;
    }
    // Calls are handled from this loop, which also runs the timer behind "crash".
    return app.exec();
}
