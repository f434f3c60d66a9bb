#include "support/PackagedHome.h"

#include "services/PackagedApps.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace kelvra::test {

const QString PackagedHome::bleachbit = QStringLiteral("bleachbit;4.4.2-1;all;installed:debian-bookworm-main");
const QString PackagedHome::vim = QStringLiteral("vim;2:9.0.1378-2;amd64;installed:debian-bookworm-main");
const QString PackagedHome::eog = QStringLiteral("eog;43.2-1;amd64;installed:debian-bookworm-main");

QJsonObject packageRecord(const QString& id, const QStringList& files, double size, const QStringList& requiredBy)
{
    return {{"id", id},
            {"files", QJsonArray::fromStringList(files)},
            {"size", size},
            {"requiredBy", QJsonArray::fromStringList(requiredBy)}};
}

PackagedHome::PackagedHome()
{
    env.set("XDG_DATA_DIRS", (home / "usr/share").native());
    entry("org.bleachbit.BleachBit.desktop", "Name=BleachBit\nExec=bleachbit %f\nIcon=bleachbit\n");
    entry("vim.desktop", "Name=Vim\nName[vi]=Vim (trình soạn thảo)\nExec=vim %F\nTerminal=true\nIcon=gvim\n");
    entry("gnome/org.gnome.eog.desktop", "Name=Image Viewer\nTryExec=eog\nExec=eog %U\nIcon=org.gnome.eog\n");
    entry("vim-hidden.desktop", "Name=Vim helper\nExec=vim\nNoDisplay=true\n");
    entry("kelvra.desktop", "Name=Kelvra\nExec=/usr/bin/kelvra\n");
    entry("unpackaged.desktop", "Name=Made by hand\nExec=handmade\n");
    entry("readme.txt", "not an entry");
    // eog-plugins has no record of its own; its id only shows up as something that would go along
    // with eog.
    packageKit.setScenario(
        {{"packages",
          QJsonArray{packageRecord(bleachbit, {file("org.bleachbit.BleachBit.desktop"), "/usr/bin/bleachbit"}, 2'621'440),
                     packageRecord(vim, {file("vim.desktop"), file("vim-hidden.desktop"), "/usr/bin/vim.basic"}, 3'900'416),
                     packageRecord(eog, {file("gnome/org.gnome.eog.desktop")}, 9'134'080, {"eog-plugins;43;amd64;installed"}),
                     packageRecord("kelvra;1.0;amd64;installed:local", {file("kelvra.desktop")}, 1000)}}});
}

QString PackagedHome::file(const char* rel) const
{
    return QString::fromStdString((apps / rel).native());
}

// For a ".desktop" name the group header and Type line are put in front, so keys holds only the
// lines after them.
void PackagedHome::entry(const char* rel, const char* keys)
{
    const std::string text = std::string(rel).ends_with(".desktop")
        ? std::string("[Desktop Entry]\nType=Application\n") + keys
        : keys;
    home.file(apps / rel, text);
}

// Takes the inventory anew at each call. An unknown name marks the test as failed but does not
// stop it: the caller goes on with a default InstalledApp.
InstalledApp PackagedHome::app(const QString& name) const
{
    for (auto& a : PackagedApps::installed())
        if (a.name == name)
            return a;
    ADD_FAILURE() << "no application " << name.toStdString();
    return {};
}

// Reads the scenario, replaces this key's whole value and writes it back, so the other keys stay.
void PackagedHome::set(const char* key, const QJsonValue& value) const
{
    QJsonObject s = packageKit.scenario();
    s[QString::fromLatin1(key)] = value;
    packageKit.setScenario(s);
}

} // namespace kelvra::test
