/*
 * Plays the program with a shell script that is steered by small files in one temporary folder.
 * The setters only rewrite those files, and the script reads them afresh at every run, so answers
 * can change between calls. calls() reads back the log the script appends to. The environment
 * variable belongs to the whole process, so two objects alive at once would replace each other's
 * setting.
 */
#include "support/FakeFlatpak.h"

#include <QFile>

#include <cstdlib>

namespace kelvra::test {

FakeFlatpak::FakeFlatpak()
{
    const QString d = dir_.path();
    // The call is logged before the mode is looked up, so a hanging command is recorded too. exec
    // replaces the shell with sleep or yes, so a signal to the started process reaches the one
    // that hangs. With no status file the exit status is 0.
    write(QStringLiteral("flatpak"),
          QStringLiteral("#!/bin/sh\n"
                         "d='%1'\n"
                         "echo \"$*\" >> \"$d/calls\"\n"
                         "case \"$(cat \"$d/$1.mode\" 2>/dev/null)\" in\n"
                         "  silent) exec sleep 100000;;\n"
                         "  endless) exec yes 'org.example.Endless\tEndless\t1.0\tuser\t1.0\302\240MB';;\n"
                         "esac\n"
                         "case \"$1\" in\n"
                         "  list) cat \"$d/list\" 2>/dev/null; exit $(cat \"$d/list.status\" 2>/dev/null || echo 0);;\n"
                         "  remote-ls) cat \"$d/updates\" 2>/dev/null; exit $(cat \"$d/updates.status\" 2>/dev/null || echo 0);;\n"
                         "  uninstall) cat \"$d/uninstall\" 2>/dev/null; exit $(cat \"$d/uninstall.status\" 2>/dev/null || echo 0);;\n"
                         "esac\n"
                         "echo \"error: unknown command $1\" >&2\n"
                         "exit 1\n")
              .arg(d));
    QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::setenv("KELVRA_FLATPAK", QFile::encodeName(program()).constData(), 1);
}

FakeFlatpak::~FakeFlatpak() { ::unsetenv("KELVRA_FLATPAK"); }

void FakeFlatpak::write(const QString& name, const QString& text) const
{
    QFile f(dir_.filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

void FakeFlatpak::setList(const QString& rows, int status)
{
    write(QStringLiteral("list"), rows);
    write(QStringLiteral("list.status"), QString::number(status));
}

void FakeFlatpak::setUpdates(const QString& rows, int status)
{
    write(QStringLiteral("updates"), rows);
    write(QStringLiteral("updates.status"), QString::number(status));
}

void FakeFlatpak::setUninstall(int status, const QString& output)
{
    write(QStringLiteral("uninstall"), output);
    write(QStringLiteral("uninstall.status"), QString::number(status));
}

// Leaves a file such as list.mode behind, which the script checks before its normal answer; the
// command then hangs at every later call.
void FakeFlatpak::setMisbehaving(const QString& command, Misbehaviour how)
{
    write(command + QStringLiteral(".mode"), how == Misbehaviour::silent ? QStringLiteral("silent") : QStringLiteral("endless"));
}

QString FakeFlatpak::listRow(const QString& id, const QString& name, const QString& version,
                             const QString& installation, std::int64_t bytes)
{
    QString size;
    if (bytes < 1000) {
        size = QStringLiteral("%1 %2").arg(bytes).arg(bytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    } else {
        const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
        // Steps of 1000, not 1024: 12500000 bytes start as 12500 kB, and one more division gives
        // 12.5 MB.
        double value = double(bytes) / 1000;
        int unit = 0;
        while (value >= 1000 && unit < 5) {
            value /= 1000;
            ++unit;
        }
        size = QString::number(value, 'f', 1) + QChar(0x00A0) + QLatin1String(units[unit]);
    }
    return QStringList{id, name, version, installation, size}.join(u'\t') + u'\n';
}

QStringList FakeFlatpak::calls() const
{
    QFile f(dir_.filePath(QStringLiteral("calls")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the piece after the final newline.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString FakeFlatpak::program() const { return dir_.filePath(QStringLiteral("flatpak")); }

} // namespace kelvra::test
