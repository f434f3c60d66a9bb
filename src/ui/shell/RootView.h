#pragma once
// The main window's content: the selected module's backdrop behind everything, the sidebar
// beside the module's screen, the test-mode banner, and the first-run guide over it all
// until the user has finished it. A change of module crossfades backdrop and screen over
// 0.25 s (at once with animations off).

#include "models/ModuleID.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace kelvra {

class AppState;
class Sidebar;

// The small capsule notice of a test run.
class TestModeBanner : public QWidget {
    Q_OBJECT
public:
    explicit TestModeBanner(QWidget* parent = nullptr);
    static QString text();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class RootView : public QWidget {
    Q_OBJECT
public:
    // Builds the first-run guide; it calls `finish` with true when the user asks for a first
    // scan. Until a guide is installed the main row stays usable whatever "onboarded" says.
    using GuideFactory = std::function<QWidget*(std::function<void(bool)> finish, QWidget* parent)>;
    static void setGuideFactory(GuideFactory factory);

    explicit RootView(AppState& app, QWidget* parent = nullptr);
    ~RootView() override;

    // Banner: a test home is in use and KELVRA_CLEAN_UI is absent.
    static bool bannerWanted();
    // KELVRA_CLEAN_UI is present: no focus rings in the main row.
    static bool focusRingsHidden();

    // The guide's finish action: select smart, pass the scan request on, mark onboarded.
    void finishGuide(bool scanNow);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void showModule(ModuleID module);
    void updateGuide();
    void placeOverlays();
    void warmNextBackdrop();

    AppState& app_;
    ModuleID shown_;
    QWidget* mainRow_;
    Sidebar* sidebar_;
    QWidget* contentHost_;
    QWidget* screen_ = nullptr;
    TestModeBanner* banner_ = nullptr;
    QPointer<QWidget> guide_;

    // Crossfade state: the previous backdrop and screen picture fading out.
    struct Fade;
    Fade* fade_ = nullptr;
    // Backdrops of the other modules are drawn one per idle moment after start, so the
    // first switch to a module costs no more than the next.
    size_t warmed_ = 0;
};

} // namespace kelvra
