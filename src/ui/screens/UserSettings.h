#pragma once
// The user's own settings, kept by QSettings (on Linux ~/.config/Kelvra/Kelvra.conf), with
// a signal so every window follows a change made elsewhere (the guide command).

#include <QObject>

namespace kelvra {

class UserSettings : public QObject {
    Q_OBJECT
public:
    static UserSettings& instance();

    // "onboarded": the first-run guide was finished. False until then.
    bool onboarded() const;
    void setOnboarded(bool value);

Q_SIGNALS:
    void onboardedChanged();

private:
    UserSettings() = default;
};

} // namespace kelvra
