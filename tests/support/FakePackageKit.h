#pragma once
// A private message bus with a stand-in PackageKit daemon on it, for tests. Creating one
// starts dbus-daemon with a throw-away configuration and the stand-in program, and points
// KELVRA_PACKAGEKIT_BUS at the bus; destroying it stops both and unsets the variable. What
// the stand-in answers is a JSON scenario (see tests/support/packagekit/StandIn.cpp), read
// again at every call.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kelvra::test {

class FakePackageKit {
public:
    // withStandIn false: the bus alone, where nobody owns PackageKit's name.
    explicit FakePackageKit(bool withStandIn = true);
    ~FakePackageKit();
    FakePackageKit(const FakePackageKit&) = delete;
    FakePackageKit& operator=(const FakePackageKit&) = delete;

    // The bus runs and (when asked for) the stand-in owns its name on it.
    bool running() const { return running_; }
    QString address() const { return address_; }

    void setScenario(const QJsonObject& scenario) const;
    QJsonObject scenario() const;
    // Every method call so far, each its name and arguments joined by spaces (lists
    // joined by spaces too).
    QStringList calls() const;
    // The calls of one method only.
    QStringList calls(const QString& method) const;

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QProcess standIn_;
    QString address_;
    bool running_ = false;
};

} // namespace kelvra::test
