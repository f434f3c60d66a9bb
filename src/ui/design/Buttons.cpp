/*
 * Paints the controls by hand and decides which points and keys count as a press. The orb keeps
 * its own flags for busy, disabled and hover; two animations write the hover blend and the turn of
 * the busy arc and ask for a repaint, and painting reads these fields. The arc turns only while
 * the orb is both busy and shown. The capsule button and the panel draw through the same free
 * functions that painted rows can call, so a change to those functions shows in both places.
 */
#include "ui/design/Buttons.h"

#include "ui/design/Icons.h"
#include "ui/design/Motion.h"
#include "ui/design/Shadow.h"
#include "ui/design/Theme.h"

#include <QLinearGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QShortcut>
#include <QStyleOption>
#include <QVariantAnimation>

#include <cmath>

namespace kelvra {

// ---- OrbButton

OrbButton::OrbButton(const QString& title, const QColor& accent, QWidget* parent)
    : QAbstractButton(parent), accent_(accent)
{
    setText(title);
    setAccessibleName(title);
    // Tracking delivers moves with no button held, which the circular hover test needs.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidgetSide, kWidgetSide);
    setFocusPolicy(Qt::TabFocus);
    // The orb is the default action of its window: Return and Enter run it.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Lets the keys work with the focus anywhere in the window, not just on the orb.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (!disabled_ && isVisible())
                click();
        });
    }
}

QSize OrbButton::sizeHint() const { return {kWidgetSide, kWidgetSide}; }

void OrbButton::setAccent(const QColor& accent)
{
    accent_ = accent;
    update();
}

void OrbButton::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    // A hidden orb only remembers that it is busy; showEvent() starts the arc later.
    if (busy_ && isVisible())
        startSpin();
    else
        stopSpin();
    update();
}

// A flag apart from QWidget's enabled state, which this leaves alone: hit test, keys and shortcuts
// each have to check it themselves.
void OrbButton::setDisabled(bool disabled)
{
    if (disabled == disabled_)
        return;
    disabled_ = disabled;
    update();
}

// The hover blend enlarges the orb by up to 4 %: a hoverAmount_ of 0.5 gives 1.02. Hover is still
// tracked on a disabled orb, so the flag has to be checked here to hold it at 1.
double OrbButton::scale() const
{
    if (disabled_ || Motion::reduceMotion())
        return 1.0;
    return 1.0 + 0.04 * hoverAmount_;
}

QPointF OrbButton::orbCentre() const { return {width() / 2.0, height() / 2.0}; }

// The circle has radius 48 around (88, 88). The point (88, 40) lies exactly on its edge and
// counts; (50, 50) is inside the square around the orb but about 54 away, so it misses.
bool OrbButton::hitButton(const QPoint& pos) const
{
    if (disabled_)
        return false;
    const QPointF d = QPointF(pos) - orbCentre();
    return std::hypot(d.x(), d.y()) <= kOrb / 2.0;
}

// A disabled orb keeps its focus (it only looks dimmed), so Space must not press it either.
void OrbButton::keyPressEvent(QKeyEvent* e)
{
    if (disabled_) {
        e->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

// A key press taken before the orb was disabled still passes its release to the base class, so the
// button does not stay down.
void OrbButton::keyReleaseEvent(QKeyEvent* e)
{
    if (disabled_ && !isDown()) {
        e->ignore();
        return;
    }
    QAbstractButton::keyReleaseEvent(e);
}

void OrbButton::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF d = e->position() - orbCentre();
    setHover(std::hypot(d.x(), d.y()) <= kOrb / 2.0);
    QAbstractButton::mouseMoveEvent(e);
}

// An orb that appears under a resting pointer (a new screen in place of the old one) gets
// no move event until the pointer moves: the entry alone must light it.
void OrbButton::enterEvent(QEnterEvent* e)
{
    const QPointF d = e->position() - orbCentre();
    setHover(std::hypot(d.x(), d.y()) <= kOrb / 2.0);
    QAbstractButton::enterEvent(e);
}

void OrbButton::leaveEvent(QEvent* e)
{
    setHover(false);
    QAbstractButton::leaveEvent(e);
}

// Blends from wherever the last animation had got to, so a quick leave does not jump: leaving at
// 0.6 runs from 0.6 to 0 and stands at 0.3 when t is 0.5. The old animation is deleted first, or
// two would write hoverAmount_ at once.
void OrbButton::setHover(bool hover)
{
    if (hover == hover_)
        return;
    hover_ = hover;
    delete hoverAnim_;
    hoverAnim_ = nullptr;
    const double from = hoverAmount_, to = hover ? 1.0 : 0.0;
    hoverAnim_ = Motion::ease(this, 0.18, QEasingCurve::OutCubic, [this, from, to](double t) {
        hoverAmount_ = from + (to - from) * t;
        update();
    });
    // ease() may return null. Otherwise the pointer is cleared when the animation goes, whoever
    // deletes it, so the delete above never meets a dangling one.
    if (hoverAnim_)
        connect(hoverAnim_, &QObject::destroyed, this, [this] { hoverAnim_ = nullptr; });
}

void OrbButton::showEvent(QShowEvent* e)
{
    QAbstractButton::showEvent(e);
    if (busy_)
        startSpin();
}

void OrbButton::hideEvent(QHideEvent* e)
{
    stopSpin();
    QAbstractButton::hideEvent(e);
}

// Both setBusy() and showEvent() may call this; an arc that already turns keeps its position.
void OrbButton::startSpin()
{
    if (spinAnim_ || !Motion::enabled())
        return;
    spin_ = 0;
    spinAnim_ = new QVariantAnimation(this);
    spinAnim_->setStartValue(0.0);
    spinAnim_->setEndValue(1.0);
    // One turn takes 1.2 s, or 4 s with reduced motion; a loop count of -1 repeats it until
    // stopSpin().
    spinAnim_->setDuration(Motion::reduceMotion() ? 4000 : 1200);
    spinAnim_->setLoopCount(-1);
    connect(spinAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        spin_ = v.toDouble();
        update();
    });
    spinAnim_->start();
}

void OrbButton::stopSpin()
{
    delete spinAnim_;
    spinAnim_ = nullptr;
    spin_ = 0;
}

void OrbButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c = orbCentre();
    const qreal r = kOrb / 2.0;
    const double h = hoverAmount_;
    if (disabled_)
        p.setOpacity(0.4);
    // Moves the centre to the origin, scales and moves back, so the orb grows around its centre
    // and not away from the widget's top left corner.
    p.translate(c);
    p.scale(scale(), scale());
    p.translate(-c);

    QPainterPath body;
    body.addEllipse(c, r, r);

    // Outer glow, then the halo ring 8 beyond the orb.
    Shadow::drop(p, body, Theme::withAlpha(accent_, 0.3 + 0.3 * h), 14 + 10 * h);
    // The pen straddles its path by 0.75 on each side: radius 55.25 puts the ring's outer edge at
    // 56, which is 8 beyond the orb's 48.
    p.setPen(QPen(Theme::withAlpha(accent_, 0.28 + 0.27 * h), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r + 8 - 0.75, r + 8 - 0.75);

    // Body: lit from the top centre, with a light inner shadow below and a dark one above.
    const QPointF top(c.x(), c.y() - r + 0.05 * kOrb);
    // The light sits 43.2 above the centre and fades over a radius of 100. The bottom of the orb
    // is 91.2 away from it, so even there the accent stays a little stronger than the final 0.22.
    QRadialGradient fill(top, 100, top, 2);
    fill.setColorAt(0, Theme::withAlpha(accent_, 0.75));
    fill.setColorAt(1, Theme::withAlpha(accent_, 0.22));
    p.fillPath(body, fill);
    Shadow::inner(p, body, Theme::white(0.6), 5, {0, 3});
    Shadow::inner(p, body, Theme::black(0.25), 8, {0, -5});

    // Rim inside the edge.
    QLinearGradient rim(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    rim.setColorAt(0, Theme::white(busy_ ? 0.3 : 0.85));
    rim.setColorAt(1, Theme::white(0.2));
    p.setPen(QPen(QBrush(rim), 1.5));
    p.drawEllipse(c, r - 0.75, r - 0.75);
    if (Theme::showsFocusRing(this)) {
        QPainterPath ring;
        ring.addEllipse(c, r + 3, r + 3);
        Theme::paintFocusRing(p, ring);
    }

    // Busy arc: 0.28 of the circle from 3 o'clock, clockwise, turning with spin_.
    if (busy_) {
        p.save();
        // The arc's rectangle is centred on the origin, so the rotation turns it in place.
        p.translate(c);
        p.rotate(360.0 * spin_);
        QPen pen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        // Radius 47 with a pen 3 wide covers 45.5 to 48.5, across the rim. The span drawn below is
        // 0.28 × 5760 = 1612.8, rounded to 1613 sixteenths, or about 101 degrees.
        const qreal ar = r - 1;
        // Qt angles run counter-clockwise in 1/16 degree: a negative span runs clockwise.
        p.drawArc(QRectF(-ar, -ar, 2 * ar, 2 * ar), 0, -int(std::lround(0.28 * 360 * 16)));
        p.restore();
    }

    // Caption with its soft shadow.
    const QFont f = Theme::font(16, QFont::DemiBold);
    QPainterPath text;
    const QFontMetricsF fm(f);
    const qreal tw = fm.horizontalAdvance(this->text());
    // addText() takes the baseline, not the top. With an ascent of 15 and a descent of 5 it goes 5
    // below the centre, and the line then reaches 10 up and 10 down.
    text.addText(c.x() - tw / 2, c.y() + (fm.ascent() - fm.descent()) / 2, f, this->text());
    Shadow::drop(p, text, Theme::black(0.35), 2, {0, 1});
    p.fillPath(text, Qt::white);
}

// ---- plain button

QPushButton* plainButton(const QString& text, qreal opacity, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setFont(Theme::font(12));
    b->setCursor(Qt::PointingHandCursor);
    // The style sheet gets the alpha as 0 to 255: an opacity of 0.5 becomes 127.5 and is rounded
    // to 128.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: rgba(255,255,255,%1); padding: 0; }")
                         .arg(qRound(255 * opacity)));
    return b;
}

// ---- PillButton

PillButton::PillButton(const QString& text, bool prominent, QWidget* parent)
    : QPushButton(text, parent), prominent_(prominent)
{
    setFont(Theme::font(13, QFont::Medium));
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setFlat(true);
    // Keeps a dialog from making this button its default, which Return would press.
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setProminent(bool prominent)
{
    prominent_ = prominent;
    update();
}

void PillButton::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    // The symbol widens the size hint, so the layout has to ask for it again; a repaint alone
    // would squeeze the content.
    updateGeometry();
    update();
}

// The symbol leads the text at the text's size, with a small gap.
static constexpr qreal kSymbolGap = 5;

// Adds 14 on each side and 6 above and below, rounded up so text is not cut. A text 60 wide in a
// font 16 high gives 88 × 28; a symbol adds 14.4 + 5 and makes it 108 wide. The font, the 0.9 and
// the gap must match paintPill().
QSize pillSize(const QString& text, const QString& symbol)
{
    const QFontMetricsF fm(Theme::font(13, QFont::Medium));
    const qreal lead = symbol.isEmpty() ? 0 : fm.height() * 0.9 + kSymbolGap;
    return {int(std::ceil(fm.horizontalAdvance(text) + lead + 28)), int(std::ceil(fm.height() + 12))};
}

// The opacity multiplies the one the painter already has, so a pill in a dimmed row is dimmed
// further. The painter's state is restored at the end.
void paintPill(QPainter& p, const QRectF& r, const QString& text, bool prominent, qreal opacity, const QString& symbol)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(p.opacity() * opacity);
    const qreal rad = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(prominent ? QColor(Qt::white) : Theme::white(0.16));
    p.drawRoundedRect(r, rad, rad);
    const QColor ink = prominent ? Theme::black(0.8) : QColor(Qt::white);
    const QFont font = Theme::font(13, QFont::Medium);
    p.setPen(ink);
    p.setFont(font);
    if (symbol.isEmpty()) {
        p.drawText(r, Qt::AlignCenter, text);
    } else {
        const QFontMetricsF fm(font);
        const qreal side = fm.height() * 0.9;
        const qreal width = side + kSymbolGap + fm.horizontalAdvance(text);
        const qreal left = r.center().x() - width / 2;
        Icons::paint(p, QRectF(left, r.top(), side, r.height()), symbol, side, ink);
        // Set again so that the text gets its ink whatever pen the icon's painting leaves.
        p.setPen(ink);
        p.drawText(QRectF(left + side + kSymbolGap, r.top(), width, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    p.restore();
}

QSize PillButton::sizeHint() const
{
    return pillSize(text(), symbol_);
}

qreal PillButton::drawOpacity() const
{
    if (!isEnabled())
        return 0.4;
    return isDown() ? 0.7 : 1.0;
}

// The empty corners beside the round ends belong to the widget but take no clicks.
bool PillButton::hitButton(const QPoint& pos) const
{
    const QRectF r = rect();
    const qreal rad = r.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(r, rad, rad);
    return capsule.contains(QPointF(pos));
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const qreal rad = r.height() / 2;
    paintPill(p, r, text(), prominent_, drawOpacity(), symbol_);
    // paintPill() has restored the painter, so the focus ring needs the opacity set again to dim
    // with the pill.
    p.setOpacity(drawOpacity());
    if (Theme::showsFocusRing(this)) {
        QPainterPath ring;
        ring.addRoundedRect(r.adjusted(1, 1, -1, -1), rad - 1, rad - 1);
        Theme::paintFocusRing(p, ring);
    }
}

// ---- Panel

void paintPanel(QPainter& p, const QRectF& rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::black(0.2));
    p.drawRoundedRect(rect, 16, 16);
    QLinearGradient edge(rect.topLeft(), rect.bottomLeft());
    edge.setColorAt(0, Theme::white(0.22));
    edge.setColorAt(1, Theme::white(0.05));
    p.setPen(QPen(QBrush(edge), 1));
    p.setBrush(Qt::NoBrush);
    // Half a unit of inset keeps the 1-wide outline wholly inside the card; the radius shrinks by
    // the same half to follow the fill's corners.
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 15.5);
    p.restore();
}

Panel::Panel(QWidget* parent) : QFrame(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPanel(p, rect());
}

} // namespace kelvra
