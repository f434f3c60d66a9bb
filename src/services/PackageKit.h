#pragma once
// PackageKit, the distribution's package service (over apt, dnf, zypper alike), asked over
// its D-Bus API on the system bus: one transaction per call, made and used on a private
// connection of its own (PackageKit serves a transaction only to the connection that made
// it), its results gathered from the Package, Details, Files and ErrorCode signals until
// Finished. In test mode only the bus named by KELVRA_PACKAGEKIT_BUS is asked, never the
// system's. Blocking; any thread.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra::PackageKit {

// PackageKit's numbers on the bus.
namespace filter {
constexpr std::uint64_t none = 1 << 1;
constexpr std::uint64_t installed = 1 << 2;
constexpr std::uint64_t application = 1 << 24;   // packages that ship a desktop entry
}
namespace flag {
constexpr std::uint64_t none = 0;
constexpr std::uint64_t onlyTrusted = 1 << 1;
constexpr std::uint64_t simulate = 1 << 2;
}
namespace exitCode {
constexpr std::uint32_t success = 1, failed = 2, cancelled = 3;
}
namespace errorCode {
constexpr std::uint32_t transactionCancelled = 17, notAuthorized = 48;
}

// "name;version;arch;data".
struct PackageId {
    QString name, version, arch, data;

    // nullopt unless there are exactly four fields and the name is not empty.
    static std::optional<PackageId> parse(const QString& id);
    bool operator==(const PackageId&) const = default;
};

struct Package {
    std::uint32_t info = 0;   // as sent; GetUpdates puts the severity in the high 16 bits
    QString id;
    bool operator==(const Package&) const = default;
};

// What one transaction answered.
struct Answer {
    // Empty when PackageKit answered; otherwise why not (no bus, no service, an error reply,
    // no Finished before the deadline), for the log.
    QString failure;
    std::uint32_t exit = 0;                                   // Finished's exit code
    std::optional<std::pair<std::uint32_t, QString>> error;   // the last ErrorCode
    std::vector<Package> packages;
    std::vector<QVariantMap> details;
    std::vector<std::pair<QString, QStringList>> files;

    bool succeeded() const { return failure.isEmpty() && exit == exitCode::success; }
};

// Whether there is a PackageKit to ask: outside test mode always (the system bus decides at
// the first call), in test mode only with KELVRA_PACKAGEKIT_BUS.
bool configured();

// Creates a transaction, sets its hints, calls method with arguments and waits for Finished.
// Each step's reply waits at most a few seconds (no bus or no PackageKit answers within
// that); the whole transaction at most deadline, after which it is cancelled, and no longer
// once PackageKit has left the bus. interactive
// lets polkit ask the user for a password through the desktop's agent.
Answer call(const QString& method, const QVariantList& arguments, std::chrono::milliseconds deadline,
            bool interactive = false);

} // namespace kelvra::PackageKit
