#pragma once
// A stand-in `flatpak` program for tests: a small script that answers the fixed commands
// from files in its own folder and records every call, one line of arguments each. Creating
// one points KELVRA_FLATPAK at it; destroying it unsets the variable.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace kelvra::test {

class FakeFlatpak {
public:
    FakeFlatpak();
    ~FakeFlatpak();
    FakeFlatpak(const FakeFlatpak&) = delete;
    FakeFlatpak& operator=(const FakeFlatpak&) = delete;

    // What `list --app` prints (tab-separated rows) and its exit status. Rows of real
    // applications come from listRow, so they read as flatpak writes them.
    void setList(const QString& rows, int status = 0);
    // One row of `list --app --columns=application,name,version,installation,size` as
    // flatpak 1.14 prints it in a UTF-8 locale: the size as GLib formats it ("12.5 MB" with a
    // no-break space, "980 bytes"), the decimal point of C.UTF-8.
    static QString listRow(const QString& id, const QString& name, const QString& version,
                           const QString& installation, std::int64_t bytes);
    // What `remote-ls --updates --app` prints and its exit status.
    void setUpdates(const QString& rows, int status = 0);
    // The exit status of `uninstall` and what it prints.
    void setUninstall(int status, const QString& output = {});
    // A command ("list", "remote-ls", "uninstall") that hangs: silent prints nothing and never
    // ends; endless prints rows for ever.
    enum class Misbehaviour { silent, endless };
    void setMisbehaving(const QString& command, Misbehaviour how);
    // Every call so far, each its arguments joined by spaces.
    QStringList calls() const;

    QString program() const;

private:
    void write(const QString& name, const QString& text) const;
    QTemporaryDir dir_;
};

} // namespace kelvra::test
