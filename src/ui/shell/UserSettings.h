#pragma once
// The user's own settings, kept by QSettings (on Linux ~/.config/Kelvra/Kelvra.conf; in test
// mode inside the test home, .config/Kelvra/Kelvra.conf), with a signal so every window
// follows a change made elsewhere (the guide command).

#include <QObject>
#include <QString>

namespace kelvra {

class UserSettings : public QObject {
    Q_OBJECT
public:
    static UserSettings& instance();

    // The settings file in use now.
    static QString fileName();
    // In test mode, points every user-scope QSettings of the process (Qt's own file dialog
    // state among them) into the test home's .config, so a test run writes nothing of the
    // real home. Call once at start-up; does nothing outside test mode.
    static void keepInsideTestHome();

    // "onboarded": the first-run guide was finished. False until then.
    bool onboarded() const;
    void setOnboarded(bool value);

Q_SIGNALS:
    void onboardedChanged();

private:
    UserSettings() = default;
};

} // namespace kelvra
