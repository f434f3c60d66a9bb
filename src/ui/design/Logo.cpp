/*
 * Builds the four-tile mark as vector shapes and shows it as a movable coloured mark, a flat
 * silhouette or a bitmap. Geometry is kept as fractions of one side length, so a tile's shape,
 * grid place and scatter scale together. LogoMark renders a tile with its shadows into a cached
 * image once per pixel ratio, then just moves and turns that image. The state between scattered
 * and tidy is one number per tile, written by setTidy() or its springs and read by paintEvent().
 * AssemblingLogo wraps a scattered mark and calls setTidy(true) after a short wait.
 */
#include "ui/design/Logo.h"

#include "ui/design/HiddenFromReaders.h"
#include "ui/design/Motion.h"
#include "ui/design/Shadow.h"
#include "ui/design/Theme.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace kelvra {

namespace Logo {

// A plain cast would accept any int, while LogoMark uses pieces as indices into arrays of four, so
// -1 or 4 gives nullopt here.
std::optional<LogoPiece> pieceFromRaw(int raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return LogoPiece(raw);
}

// Callers read these by index: the glow takes entry 1 and paintGlossy() takes entry 2 as shade, so
// a case must keep three entries in this order.
QList<QColor> colors(LogoPiece piece)
{
    switch (piece) {
    case LogoPiece::blue: return {Theme::hex("#6FB4FF"), Theme::hex("#1F6BFF"), Theme::hex("#0A37C4")};
    case LogoPiece::pink: return {Theme::hex("#FF9BC2"), Theme::hex("#F93B82"), Theme::hex("#B3125F")};
    case LogoPiece::green: return {Theme::hex("#86F2B4"), Theme::hex("#17C57E"), Theme::hex("#05805F")};
    case LogoPiece::orange: return {Theme::hex("#FFDB7A"), Theme::hex("#FF9A1F"), Theme::hex("#D9570B")};
    }
    return {};
}

Mess mess(LogoPiece piece)
{
    switch (piece) {
    case LogoPiece::blue: return {-0.05, 0.035, -13};
    case LogoPiece::pink: return {0.075, -0.05, 17};
    case LogoPiece::green: return {-0.025, 0.07, 9};
    case LogoPiece::orange: return {0.06, 0.03, -10};
    }
    return {0, 0, 0};
}

// Parity of the raw value picks the column, a value below 2 the top row. Green (2) with side 100
// lands at (-28.28, 28.28), which is bottom left because y grows downwards. kCentre plus half of
// kEdge is 0.5, so tidy tiles end exactly at the edge of the side square.
QPointF gridOffset(LogoPiece piece, qreal side)
{
    const int raw = int(piece);
    const qreal c = kCentre * side;
    return {raw % 2 == 0 ? -c : c, raw < 2 ? -c : c};
}

QPainterPath pieceShape(LogoPiece piece, qreal side)
{
    // Corner radii: top-left, top-right, bottom-right, bottom-left. The outer corner points
    // away from the mark's centre, the inner one towards it.
    const qreal o = kOuter * side, i = kInner * side;
    qreal r[4] = {0, 0, 0, 0};
    switch (piece) {
    case LogoPiece::blue: r[0] = o; r[2] = i; break;
    case LogoPiece::pink: r[1] = o; r[3] = i; break;
    case LogoPiece::green: r[3] = o; r[1] = i; break;
    case LogoPiece::orange: r[2] = o; r[0] = i; break;
    }
    const qreal e = kEdge * side;
    const QRectF b(-e / 2, -e / 2, e, e);
    QPainterPath p;
    // The outline runs clockwise, and arcTo() counts angles counter-clockwise, hence the -90
    // sweeps. Where a radius is 0 the line before it already ends in the corner, so the arc is
    // skipped and the corner stays square.
    p.moveTo(b.left() + r[0], b.top());
    p.lineTo(b.right() - r[1], b.top());
    if (r[1] > 0)
        p.arcTo(QRectF(b.right() - 2 * r[1], b.top(), 2 * r[1], 2 * r[1]), 90, -90);
    p.lineTo(b.right(), b.bottom() - r[2]);
    if (r[2] > 0)
        p.arcTo(QRectF(b.right() - 2 * r[2], b.bottom() - 2 * r[2], 2 * r[2], 2 * r[2]), 0, -90);
    p.lineTo(b.left() + r[3], b.bottom());
    if (r[3] > 0)
        p.arcTo(QRectF(b.left(), b.bottom() - 2 * r[3], 2 * r[3], 2 * r[3]), 270, -90);
    p.lineTo(b.left(), b.top() + r[0]);
    if (r[0] > 0)
        p.arcTo(QRectF(b.left(), b.top(), 2 * r[0], 2 * r[0]), 180, -90);
    p.closeSubpath();
    return p;
}

} // namespace Logo

void paintGlossy(QPainter& p, const QPainterPath& shape, const QList<QColor>& colors, qreal unit)
{
    if (colors.isEmpty())
        return;
    const QRectF f = shape.boundingRect();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // 1. Body with its two inner shadows.
    QLinearGradient body(f.topLeft(), f.bottomRight());
    // Stops are spread evenly, so three colours sit at 0, 0.5 and 1. A single colour is placed at
    // 0 to avoid dividing by zero.
    for (int k = 0; k < colors.size(); ++k)
        body.setColorAt(colors.size() == 1 ? 0.0 : qreal(k) / (colors.size() - 1), colors[k]);
    p.fillPath(shape, body);
    const QColor shade = colors.size() > 2 ? colors[2] : colors.last();
    Shadow::inner(p, shape, Theme::white(0.55), 0.035 * unit, {0.012 * unit, 0.022 * unit});
    Shadow::inner(p, shape, Theme::withAlpha(shade, 0.9), 0.06 * unit, {-0.015 * unit, -0.035 * unit});

    // 2. Highlight: a wide soft ellipse over the upper part.
    {
        p.save();
        // Intersecting respects a clip the caller has already set; the inner save and restore drop
        // the shape's clip again before the rim is drawn.
        p.setClipPath(shape, Qt::IntersectClip);
        // Centred at 40% of the width and 2% of the height. With a half height of 0.475 the
        // ellipse ends at 0.495 of the height, so the lower half gets no highlight.
        const QRectF e(f.left() + 0.4 * f.width() - 0.75 * f.width(),
                       f.top() + 0.02 * f.height() - 0.475 * f.height(), 1.5 * f.width(), 0.95 * f.height());
        QLinearGradient sheen(e.topLeft(), e.bottomLeft());
        sheen.setColorAt(0, Theme::white(0.5));
        sheen.setColorAt(1, Theme::white(0.04));
        p.setPen(Qt::NoPen);
        p.setBrush(sheen);
        p.drawEllipse(e);
        p.restore();
    }

    // 3. Rim inside the edge: stroke twice the width, keep the inner half.
    {
        // The lower bound keeps the rim visible on small shapes: unit 50 would give 0.4 and gets
        // 0.5.
        const qreal w = std::max(0.008 * unit, 0.5);
        QLinearGradient rim(f.topLeft(), f.bottomRight());
        rim.setColorAt(0, Theme::white(0.75));
        rim.setColorAt(0.5, Theme::white(0.08));
        rim.setColorAt(1, Theme::white(0.2));
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        p.setPen(QPen(QBrush(rim), 2 * w));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        p.restore();
    }
    p.restore();
}

void paintLogoGlyph(QPainter& p, QPointF origin, qreal side, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = origin + QPointF(side / 2, side / 2);
    for (LogoPiece piece : Logo::allPieces)
        p.fillPath(Logo::pieceShape(piece, side).translated(centre + Logo::gridOffset(piece, side)), color);
    p.restore();
}

QImage renderLogoGlyph(qreal side, qreal scale, const QColor& color)
{
    // Rounded to whole pixels: side 18 at scale 1.5 gives 27. A size that rounds to 0 or less
    // returns a null image.
    const int px = int(std::lround(side * scale));
    if (px <= 0)
        return {};
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Set before the painter is opened, so the glyph is drawn in logical units with `side`, not
    // side·scale.
    img.setDevicePixelRatio(scale);
    QPainter p(&img);
    paintLogoGlyph(p, {0, 0}, side, color);
    return img;
}

// ---- LogoMark

LogoMark::LogoMark(bool tidy, qreal side, bool glow, QWidget* parent)
    : QWidget(parent), tidy_(tidy), side_(side), glow_(glow)
{
    messAmount_.fill(tidy ? 0.0 : 1.0);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    setHiddenFromReaders(this, true);
}

QSize LogoMark::sizeHint() const
{
    // Rounded up so that the margin is never short: side 96 needs 134.4 and gets 135. markRect()
    // centres the square in the real widget size, which shares out the rounding.
    const int s = int(std::ceil(side_ * (1 + 2 * kMargin)));
    return {s, s};
}

QRectF LogoMark::markRect() const
{
    const QPointF c(width() / 2.0, height() / 2.0);
    return {c.x() - side_ / 2, c.y() - side_ / 2, side_, side_};
}

void LogoMark::setTidy(bool tidy)
{
    if (tidy == tidy_)
        return;
    tidy_ = tidy;
    const double target = tidy ? 0.0 : 1.0;
    for (LogoPiece piece : Logo::allPieces) {
        const size_t i = size_t(piece);
        // The old spring must go before a new one starts, or both would write the same entry.
        // Deleting it at once also runs its destroyed handler now; run later, that handler would
        // clear the pointer to the new spring, since it knows just the index.
        delete springs_[i];
        springs_[i] = nullptr;
        if (Motion::reduceMotion() || !Motion::enabled()) {
            messAmount_[i] = target;
            continue;
        }
        // Starting from the current amount lets a reversal in mid-flight continue without a jump.
        // From 1 to 0, t = 0.25 gives 0.75, and an overshoot of t = 1.1 gives -0.1, slightly past
        // the grid place.
        const double from = messAmount_[i];
        springs_[i] = Motion::spring(this, {0.75, 0.62}, 0.06 * int(piece), [this, i, from, target](double t) {
            messAmount_[i] = from + (target - from) * t;
            update();
        });
        // A spring that is destroyed by other means clears its slot, so the next setTidy() does
        // not delete it a second time.
        if (springs_[i])
            connect(springs_[i], &QObject::destroyed, this, [this, i] { springs_[i] = nullptr; });
    }
    update();
}

const QImage& LogoMark::pieceImage(LogoPiece piece, qreal dpr)
{
    // Side and glow have no setter, so the pixel ratio is the one thing that can outdate the
    // images. A change drops all four, and with them what earlier returned references showed.
    if (dpr != cacheDpr_) {
        cache_ = {};
        cacheDpr_ = dpr;
    }
    QImage& img = cache_[size_t(piece)];
    if (!img.isNull())
        return img;
    // The piece with its two shadows, centred in an image with room for the blur.
    const qreal s = side_;
    const qreal e = Logo::kEdge * s;
    // With side 100 this is 11.2 + 3 + 2 = 16.2 on each side of the tile. A larger blur or offset
    // in the shadows below needs a larger margin, or they are cut off.
    const qreal margin = 0.07 * s * 1.6 + 0.03 * s + 2;
    const qreal box = e + 2 * margin;
    img = QImage(QSize(int(std::ceil(box * dpr)), int(std::ceil(box * dpr))), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box / 2, box / 2);
    const QPainterPath shape = Logo::pieceShape(piece, s);
    const QList<QColor> c = Logo::colors(piece);
    if (glow_)
        Shadow::drop(p, shape, Theme::withAlpha(c[1], 0.45), 0.07 * s, {0, 0.03 * s});
    Shadow::drop(p, shape, Theme::black(0.28), 0.022 * s, {0, 0.018 * s});
    // The unit is the tile's edge, not the mark's side, so the gloss is proportioned to a single
    // tile.
    paintGlossy(p, shape, c, e);
    return img;
}

void LogoMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    const QPointF centre = markRect().center();
    for (LogoPiece piece : Logo::allPieces) {
        const double m = messAmount_[size_t(piece)];
        const Logo::Mess ms = Logo::mess(piece);
        const QImage& img = pieceImage(piece, dpr);
        const QSizeF logical = QSizeF(img.size()) / dpr;
        p.save();
        // The factor m scales the scatter alone, not the grid offset. Blue with side 100 sits at
        // (-33.28, -24.78) when m is 1 and at (-28.28, -28.28) when it is 0. Moving before
        // rotating, with the image centred on the origin, tilts the tile about its own centre.
        p.translate(centre + Logo::gridOffset(piece, side_) + QPointF(ms.dx * side_, ms.dy * side_) * m);
        p.rotate(ms.tilt * m);
        p.drawImage(QPointF(-logical.width() / 2, -logical.height() / 2), img);
        p.restore();
    }
}

// ---- LogoGlyph

LogoGlyph::LogoGlyph(qreal side, QWidget* parent) : QWidget(parent), side_(side)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize LogoGlyph::sizeHint() const
{
    const int s = int(std::ceil(side_));
    return {s, s};
}

void LogoGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintLogoGlyph(p, {0, 0}, side_, palette().color(foregroundRole()));
}

// ---- AssemblingLogo

AssemblingLogo::AssemblingLogo(qreal side, QWidget* parent)
    : QWidget(parent), mark_(new LogoMark(false, side, true, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(mark_->size());
    setHiddenFromReaders(this, true);
    wait_.setSingleShot(true);
    wait_.setInterval(350);
    connect(&wait_, &QTimer::timeout, this, [this] { mark_->setTidy(true); });
}

QSize AssemblingLogo::sizeHint() const { return mark_->sizeHint(); }

void AssemblingLogo::showEvent(QShowEvent*)
{
    // Once the mark is tidy, showing the widget again does not replay the assembly; a running wait
    // is not restarted either.
    if (mark_->tidy() || wait_.isActive())
        return;
    // Still pictures for tests and screenshots: assemble at once.
    if (!Motion::enabled())
        mark_->setTidy(true);
    else
        wait_.start();
}

void AssemblingLogo::hideEvent(QHideEvent*)
{
    // Going away cuts the wait short; the mark ends tidy all the same.
    if (wait_.isActive()) {
        wait_.stop();
        mark_->setTidy(true);
    }
}

} // namespace kelvra
