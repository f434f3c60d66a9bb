/*
 * Stacks one screen from buildModuleScreen, a painted backdrop, a test notice and an optional
 * guide, and keeps them in step with the selection held by AppState. A sidebar click only sets
 * that selection; its change signal comes back to showModule, which swaps the screen and starts a
 * crossfade, so changes made elsewhere take the same path. The Fade struct is shared by
 * showModule, the animation callback, placeOverlays and paintEvent, and exists only while a fade
 * runs. The guide follows the onboarded setting in the same way: finishGuide changes the setting,
 * and updateGuide reacts by removing the widget.
 */
#include "ui/shell/RootView.h"

#include "engine/Env.h"
#include "models/AppState.h"
#include "ui/design/HiddenFromReaders.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/Motion.h"
#include "ui/design/Theme.h"
#include "ui/shell/ModuleScreens.h"
#include "ui/shell/Sidebar.h"
#include "ui/shell/UserSettings.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace kelvra {

namespace {
// A function-local static is built on first use, so setting the factory works whatever the
// initialisation order of other files.
RootView::GuideFactory& guideFactory()
{
    static RootView::GuideFactory factory;
    return factory;
}

// Paints the old screen's picture over the new one while it fades out.
class FadingPicture : public QWidget {
public:
    FadingPicture(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture))
    {
        // Clicks pass through to the new screen while the picture still lies over it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void setOpacity(qreal o) { opacity_ = o; update(); }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(opacity_);
        p.drawPixmap(0, 0, picture_);
    }
private:
    QPixmap picture_;
    qreal opacity_ = 1;
};
} // namespace

// Holds guarded pointers only: a widget or effect destroyed by its Qt parent reads as null here,
// so each is tested before use.
struct RootView::Fade {
    ModuleID from = ModuleID::smart;
    qreal t = 0;   // 0: all old, 1: all new
    QPointer<FadingPicture> oldScreen;
    QPointer<QGraphicsOpacityEffect> newScreen;
    QPointer<QVariantAnimation> animation;
};

// Views already built are not told; they read the factory at their next updateGuide, so install it
// before constructing a RootView.
void RootView::setGuideFactory(GuideFactory factory) { guideFactory() = std::move(factory); }

// ---- Banner

TestModeBanner::TestModeBanner(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text());
    setFixedSize(sizeHint());
}

QString TestModeBanner::text() { return QStringLiteral("Chế độ thử: dữ liệu giả, không xoá được tệp thật"); }

QSize TestModeBanner::sizeHint() const
{
    // Must be the same font as in paintEvent, or the text would not fit its capsule. The padding
    // is 12 at each side and 4 above and below, rounded up: a text 300.2 wide gives 325.
    const QFontMetricsF fm(Theme::font(12, QFont::DemiBold));
    return {int(std::ceil(fm.horizontalAdvance(text()) + 24)), int(std::ceil(fm.height() + 8))};
}

void TestModeBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::black(0.45));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(Theme::font(12, QFont::DemiBold));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text());
}

// ---- RootView

bool RootView::bannerWanted() { return Env::isTestMode() && !qEnvironmentVariableIsSet("KELVRA_CLEAN_UI"); }
// Presence alone counts, so a value of 0 also hides the rings.
bool RootView::focusRingsHidden() { return qEnvironmentVariableIsSet("KELVRA_CLEAN_UI"); }

// The sidebar and content host take mainRow_ as parent, so mainRow_ must stay declared before them
// in the class. app.stats() must not be null.
RootView::RootView(AppState& app, QWidget* parent)
    : QWidget(parent), app_(app), shown_(app.selection()), mainRow_(new QWidget(this)),
      sidebar_(new Sidebar(app.selection(), *app.stats(), mainRow_)), contentHost_(new QWidget(mainRow_))
{
    setObjectName(QStringLiteral("root"));
    // Qt does not clear the background first, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Always dark: white is the default foreground of everything below.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::Link, Theme::hex("#A9D4FF"));
    setPalette(pal);

    auto* rootLayout = new QHBoxLayout(this);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(mainRow_);
    auto* row = new QHBoxLayout(mainRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sidebar_);
    row->addWidget(contentHost_, 1);
    auto* hostLayout = new QHBoxLayout(contentHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    if (focusRingsHidden())
        mainRow_->setProperty("hideFocusRings", true);
    setHiddenFromReaders(mainRow_, false);   // until a guide covers it

    screen_ = buildModuleScreen(shown_, app_, contentHost_);
    hostLayout->addWidget(screen_);

    if (bannerWanted()) {
        banner_ = new TestModeBanner(this);
        banner_->raise();
    }

    connect(sidebar_, &Sidebar::moduleChosen, this, [this](ModuleID m) { app_.setSelection(m); });
    connect(&app_, &AppState::selectionChanged, this, [this] { showModule(app_.selection()); });
    connect(&UserSettings::instance(), &UserSettings::onboardedChanged, this, &RootView::updateGuide);
    // Runs after the banner is raised, so a guide ends up on top of it.
    updateGuide();
    QTimer::singleShot(0, this, &RootView::warmNextBackdrop);
}

void RootView::warmNextBackdrop()
{
    if (warmed_ >= allModules().size())
        return;
    // The index advances only when a backdrop was really requested; a hidden window retries the
    // same one after 50 ms. The result is dropped, as the call is made for its side effect.
    if (isVisible() && !size().isEmpty())
        moduleBackgroundPixmap(allModules()[warmed_++], size(), devicePixelRatioF());
    QTimer::singleShot(isVisible() ? 0 : 50, this, &RootView::warmNextBackdrop);
}

RootView::~RootView() { delete fade_; }

void RootView::showModule(ModuleID module)
{
    if (module == shown_)
        return;
    const ModuleID from = shown_;
    shown_ = module;
    sidebar_->setSelection(module);

    // The picture has to be taken before the old screen is deleted below.
    QPixmap oldPicture;
    if (Motion::enabled() && screen_)
        oldPicture = screen_->grab();
    auto* hostLayout = contentHost_->layout();
    if (screen_) {
        hostLayout->removeWidget(screen_);
        delete screen_;
    }
    screen_ = buildModuleScreen(module, app_, contentHost_);
    hostLayout->addWidget(screen_);

    // A switch during a running fade ends that fade first, so two animations never drive the same
    // state.
    if (fade_) {
        if (fade_->animation)
            fade_->animation->stop();
        delete fade_->oldScreen.data();
        delete fade_;
        fade_ = nullptr;
    }
    if (Motion::enabled()) {
        fade_ = new Fade;
        fade_->from = from;
        auto* picture = new FadingPicture(oldPicture, contentHost_);
        picture->setGeometry(contentHost_->rect());
        picture->show();
        picture->raise();
        fade_->oldScreen = picture;
        auto* effect = new QGraphicsOpacityEffect(screen_);
        // Starts invisible so that the new screen does not flash before the first tick.
        effect->setOpacity(0);
        screen_->setGraphicsEffect(effect);
        fade_->newScreen = effect;
        // At t = 0.25 the old picture has opacity 0.75 and the new screen 0.25. The callback tests
        // fade_ because a tick may find the fade already dropped.
        fade_->animation = Motion::ease(this, 0.25, QEasingCurve::InOutQuad, [this](double t) {
            if (!fade_)
                return;
            fade_->t = t;
            if (fade_->oldScreen)
                fade_->oldScreen->setOpacity(1 - t);
            if (fade_->newScreen)
                fade_->newScreen->setOpacity(t);
            if (t >= 1) {
                // Clearing the effect also deletes it, and the screen paints directly again.
                if (fade_->newScreen && screen_)
                    screen_->setGraphicsEffect(nullptr);
                delete fade_->oldScreen.data();
                delete fade_;
                fade_ = nullptr;
            }
            update();
        });
    }
    // Needed without animations too, since the backdrop is painted here and not by the screen.
    update();
}

void RootView::finishGuide(bool scanNow)
{
    if (app_.selection() != ModuleID::smart)
        app_.setSelection(ModuleID::smart);
    app_.setScanOnAppear(scanNow);
    // Comes last because its change signal leads to updateGuide, which takes the guide away;
    // selection and scan request are settled by then.
    UserSettings::instance().setOnboarded(true);
}

void RootView::updateGuide()
{
    // An empty factory counts as no guide wanted, which keeps the main row enabled.
    const bool wanted = !UserSettings::instance().onboarded() && guideFactory();
    if (wanted && !guide_) {
        guide_ = guideFactory()([this](bool scanNow) { finishGuide(scanNow); }, this);
        guide_->setGeometry(rect());
        guide_->show();
        guide_->raise();
    } else if (!wanted && guide_) {
        QWidget* old = guide_;
        // Cleared before the fade, so the main row is usable at once while the old guide is still
        // fading, and another call does not start a second removal.
        guide_ = nullptr;
        if (!Motion::enabled()) {
            delete old;
        } else {
            auto* effect = new QGraphicsOpacityEffect(old);
            old->setGraphicsEffect(effect);
            old->setAttribute(Qt::WA_TransparentForMouseEvents);
            Motion::ease(old, 0.25, QEasingCurve::InOutQuad, [old, effect](double t) {
                effect->setOpacity(1 - t);
                if (t >= 1)
                    old->deleteLater();
            });
        }
    }
    // Only the guide can be used, by pointer, keys or a screen reader.
    mainRow_->setEnabled(!guide_);
    setHiddenFromReaders(mainRow_, !guide_.isNull());
}

// These widgets are in no layout, so they are placed by hand. In a 1000-wide window a 300-wide
// banner starts at x = 350.
void RootView::placeOverlays()
{
    if (banner_)
        banner_->move((width() - banner_->width()) / 2, 4);
    if (guide_)
        guide_->setGeometry(rect());
    if (fade_ && fade_->oldScreen)
        fade_->oldScreen->setGeometry(contentHost_->rect());
}

void RootView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeOverlays();
}

void RootView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    p.drawPixmap(0, 0, moduleBackgroundPixmap(shown_, size(), dpr));
    // The old backdrop goes over the opaque new one at 1 - t, so at t = 0.25 the mix is three
    // quarters old and no gap shows through.
    if (fade_ && fade_->t < 1) {
        p.setOpacity(1 - fade_->t);
        p.drawPixmap(0, 0, moduleBackgroundPixmap(fade_->from, size(), dpr));
    }
}

} // namespace kelvra
