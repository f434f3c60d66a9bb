/*
 * Opens a new QSettings for each read or write instead of keeping one, so test mode is looked at
 * anew on each access. store() and fileName() choose between the same two locations and must stay
 * in step.
 */
#include "ui/shell/UserSettings.h"

#include "engine/Env.h"

#include <QFile>
#include <QSettings>

namespace kelvra {

namespace {
QString testConfigFolder()
{
    return QFile::decodeName((Env::home() / ".config").c_str());
}

// QSettings cannot be copied, so both branches return an unnamed object that is built directly in
// the caller's place.
QSettings store()
{
    if (Env::isTestMode())
        return QSettings(UserSettings::fileName(), QSettings::IniFormat);
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvra"), QStringLiteral("Kelvra"));
}
} // namespace

UserSettings& UserSettings::instance()
{
    static UserSettings* settings = new UserSettings;   // lives for the process
    return *settings;
}

QString UserSettings::fileName()
{
    if (Env::isTestMode())
        return testConfigFolder() + QStringLiteral("/Kelvra/Kelvra.conf");
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvra"), QStringLiteral("Kelvra"))
        .fileName();
}

void UserSettings::keepInsideTestHome()
{
    if (!Env::isTestMode())
        return;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, testConfigFolder());
}

bool UserSettings::onboarded() const { return store().value(QStringLiteral("onboarded"), false).toBool(); }

void UserSettings::setOnboarded(bool value)
{
    if (value == onboarded())
        return;
    // The temporary store is gone before the signal goes out, so slots that call onboarded() read
    // the new value.
    store().setValue(QStringLiteral("onboarded"), value);
    Q_EMIT onboardedChanged();
}

} // namespace kelvra
