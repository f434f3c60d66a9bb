/*
 * Keeps the onboarded flag in an INI file, opening the store anew for each read or write.
 */
#include "ui/screens/UserSettings.h"

#include <QSettings>

namespace kelvra {

namespace {
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvra"), QStringLiteral("Kelvra"));
}
} // namespace

UserSettings& UserSettings::instance()
{
    static UserSettings* settings = new UserSettings;   // lives for the process
    return *settings;
}

bool UserSettings::onboarded() const { return store().value(QStringLiteral("onboarded"), false).toBool(); }

void UserSettings::setOnboarded(bool value)
{
    // Setting the same value again neither writes nor signals, so a listener that sets it back
    // cannot start a loop.
    if (value == onboarded())
        return;
    store().setValue(QStringLiteral("onboarded"), value);
    Q_EMIT onboardedChanged();
}

} // namespace kelvra
