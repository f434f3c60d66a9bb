#pragma once
// A test home with distribution packages: a system share folder inside it (XDG_DATA_DIRS
// points there) holding application entries, and a stand-in PackageKit whose packages own
// them. BleachBit (bleachbit), Vim (vim, with a second, hidden entry) and Image Viewer (eog,
// which eog-plugins depends on) are packaged applications; Kelvra's own entry and an entry
// no package owns are there too.

#include "services/InstalledApp.h"
#include "support/FakeHome.h"
#include "support/FakePackageKit.h"
#include "support/ScopedEnv.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace kelvra::test {

struct PackagedHome {
    static const QString bleachbit, vim, eog;   // package ids

    FakeHome home;
    ScopedEnv env;
    FakePackageKit packageKit;
    std::filesystem::path apps = home / "usr/share/applications";

    PackagedHome();

    // An entry file below apps (a file without ".desktop" is written as it is).
    void entry(const char* rel, const char* keys);
    QString file(const char* rel) const;
    // The packaged application of this name, as the inventory lists it.
    InstalledApp app(const QString& name) const;
    // Sets one key of the stand-in's scenario.
    void set(const char* key, const QJsonValue& value) const;
};

QJsonObject packageRecord(const QString& id, const QStringList& files, double size, const QStringList& requiredBy = {});

} // namespace kelvra::test
