#pragma once
// The first-run guide: five pages (welcome, the safety rules, disk access, the login item,
// the first scan) shown over the main window until the user ends it. It ends by calling
// finish(true) when the user asks for the first scan, finish(false) when skipping or
// postponing; what then happens is the root view's business. Main thread only.

#include "ui/design/Toggle.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace kelvra {

class PillButton;
class StepDots;


class OnboardingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int count = 5;

    explicit OnboardingView(std::function<void(bool)> finish, QWidget* parent = nullptr);

    // How the access and login item are read and changed; the platform's by default.
    struct System {
        std::function<bool()> hasAccess;
        std::function<bool()> loginEnabled;
        std::function<void(bool)> setLoginEnabled;
    };
    static void setSystemForTesting(System system);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void go(int step);
    void rebuildPage();
    void updateButtons();
    void setLogin(bool on);
    void checkAccess();
    QWidget* buildPage();

    std::function<void(bool)> finish_;
    int step_ = 0;
    bool access_ = false;
    bool atLogin_ = false;

    QWidget* pageHost_ = nullptr;
    QPointer<QWidget> page_;
    StepDots* dots_ = nullptr;
    PillButton* back_ = nullptr;
    PillButton* middle_ = nullptr;
    PillButton* primary_ = nullptr;
    // The login switch of page 3 (null on other pages).
    QPointer<Toggle> loginToggle_;
    // Page 2's status parts, refreshed when access changes.
    QPointer<QWidget> accessPanel_;
    QTimer accessTimer_;
};

} // namespace kelvra
