/*
 * Gives a module its visual identity: a gradient backdrop, a small symbol and a large animated
 * emblem. Plain functions do the drawing and the widgets supply the module, size and pixel ratio.
 * Backdrops and emblems are costly to paint, so finished pictures sit in static caches shared by
 * the widgets of a kind; these have no locking and belong to the GUI thread. The emblem's entrance
 * is one progress value that a spring advances and paintEvent() turns into scale and rotation of
 * the cached picture.
 */
#include "ui/design/ModuleLook.h"

#include "ui/design/HiddenFromReaders.h"
#include "ui/design/Icons.h"
#include "ui/design/Logo.h"
#include "ui/design/Motion.h"
#include "ui/design/Shadow.h"
#include "ui/design/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <deque>
#include <vector>

namespace kelvra {

// Blends per channel, alpha included: t = 0 gives `self`, t = 1 gives `other`. Red 134 mixed with
// 255 at 0.55 becomes about 201. If either colour is invalid, `self` comes back unchanged.
QColor mix(const QColor& self, const QColor& other, double t)
{
    const QColor a = self.toRgb(), b = other.toRgb();
    if (!a.isValid() || !b.isValid())
        return self;
    auto lerp = [t](float x, float y) { return float((1 - t) * x + t * y); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
                            lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
}

// ---- Backdrop

void paintModuleBackground(QPainter& p, const QRectF& r, ModuleID module)
{
    const auto c = colors(module);
    p.save();
    QLinearGradient base(r.topRight(), r.bottomLeft());
    base.setColorAt(0, c[0]);
    base.setColorAt(1, c[1]);
    p.fillRect(r, base);

    // A radial gradient from radius a to radius b: Qt's focal radius gives the inner circle.
    auto light = [&](QPointF centre, qreal from, qreal to, QColor colour) {
        QRadialGradient g(centre, to, centre, from);
        g.setColorAt(0, colour);
        g.setColorAt(1, Theme::withAlpha(colour, 0));
        p.fillRect(r, g);
    };
    // The radii are in painter units and do not grow with the rectangle, so a larger window shows
    // lights of the same size. The second light is centred below the lower edge: at height 600 it
    // sits at 630.
    light({r.left() + 0.72 * r.width(), r.top() + 0.3 * r.height()}, 10, 520,
          Theme::withAlpha(accent(module), 0.28));
    light({r.left() + 0.25 * r.width(), r.top() + 1.05 * r.height()}, 0, 460,
          Theme::withAlpha(c[0], 0.7));
    p.restore();
}

QPixmap moduleBackgroundPixmap(ModuleID module, QSize size, qreal dpr)
{
    struct Entry { ModuleID module; QSize size; qreal dpr; QPixmap pixmap; };
    // New entries go to the front and the one at the back is dropped beyond 16. A hit does not
    // move its entry, so age decides, not use. Each new widget size adds an entry, and the limit
    // stops resizing from filling memory.
    static std::deque<Entry> cache;
    for (const Entry& e : cache)
        if (e.module == module && e.size == size && e.dpr == dpr)
            return e.pixmap;
    QImage img(size * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    {
        // The inner scope ends the painter before the image is moved into the pixmap.
        QPainter p(&img);
        paintModuleBackground(p, QRectF(QPointF(0, 0), QSizeF(size)), module);
    }
    QPixmap pm = QPixmap::fromImage(std::move(img));
    cache.push_front({module, size, dpr, pm});
    if (cache.size() > 16)
        cache.pop_back();
    return pm;
}

ModuleBackground::ModuleBackground(ModuleID module, QWidget* parent) : QWidget(parent), module_(module)
{
    // Tells Qt not to erase the background first, so paintEvent() has to cover the whole widget;
    // it does so with a pixmap of the widget's own size.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ModuleBackground::setModule(ModuleID module)
{
    if (module == module_)
        return;
    module_ = module;
    update();
}

void ModuleBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, moduleBackgroundPixmap(module_, size(), devicePixelRatioF()));
}

// ---- Icon

void paintModuleIcon(QPainter& p, const QRectF& box, ModuleID module, qreal size, const QColor& color)
{
    // The smart module uses the logo silhouette instead of a symbol. That function wants the
    // top-left corner, while the symbol path takes the centre: size 24 around (50, 50) starts at
    // (38, 38).
    if (module == ModuleID::smart) {
        paintLogoGlyph(p, box.center() - QPointF(size / 2, size / 2), size, color);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Icons::path(symbol(module), size, box.center()), color);
    p.restore();
}

ModuleIcon::ModuleIcon(ModuleID module, qreal size, QWidget* parent)
    : QWidget(parent), module_(module), size_(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ModuleIcon::sizeHint() const
{
    // Leaves room around the symbol: size 20 asks for 26. The size is not fixed, and the icon
    // stays centred if a layout stretches the widget.
    const int s = int(std::ceil(size_ * 1.3));
    return {s, s};
}

void ModuleIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintModuleIcon(p, rect(), module_, size_, palette().color(foregroundRole()));
}

// ---- Emblem

namespace EmblemLook {

// Returns light, mid and dark in the order rendered() indexes them. The groups differ from those
// in pictureName(): lens shares its colours with large, duplicates and shredder but has a picture
// of its own.
QList<QColor> material(ModuleID module)
{
    switch (module) {
    case ModuleID::junk: case ModuleID::mail: case ModuleID::trash:
        return Logo::colors(LogoPiece::green);
    case ModuleID::threats: case ModuleID::privacy:
        return Logo::colors(LogoPiece::pink);
    case ModuleID::optimization: case ModuleID::maintenance:
        return Logo::colors(LogoPiece::orange);
    case ModuleID::lens: case ModuleID::large: case ModuleID::duplicates: case ModuleID::shredder:
        return {Theme::hex("#8DF5EE"), Theme::hex("#16B5C4"), Theme::hex("#086A8C")};
    case ModuleID::smart: case ModuleID::uninstaller: case ModuleID::updater: case ModuleID::extensions:
        return Logo::colors(LogoPiece::blue);
    }
    return Logo::colors(LogoPiece::blue);
}

QString pictureName(ModuleID module)
{
    switch (module) {
    case ModuleID::smart: return QStringLiteral("logo");
    case ModuleID::junk: case ModuleID::mail: case ModuleID::trash: return QStringLiteral("cleanup");
    case ModuleID::threats: case ModuleID::privacy: return QStringLiteral("protection");
    case ModuleID::optimization: case ModuleID::maintenance: return QStringLiteral("performance");
    case ModuleID::uninstaller: case ModuleID::updater: case ModuleID::extensions:
        return QStringLiteral("applications");
    case ModuleID::lens: return QStringLiteral("lens");
    case ModuleID::large: case ModuleID::duplicates: case ModuleID::shredder:
        return QStringLiteral("clutter");
    }
    return {};
}

// A picture that cannot be loaded comes back as a null image, which rendered() takes as the sign
// to draw the tile and symbol itself.
QImage picture(ModuleID module)
{
    return QImage(QStringLiteral(":/emblems/%1.png").arg(pictureName(module)));
}

} // namespace EmblemLook

Emblem::Emblem(ModuleID module, qreal side, QWidget* parent)
    : QWidget(parent), module_(module), side_(side)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    setHiddenFromReaders(this, true);
    // Starting at the end value shows the emblem at full size and upright, and showEvent() then
    // starts no spring.
    if (!Motion::enabled() || Motion::reduceMotion())
        progress_ = 1;
}

QSize Emblem::sizeHint() const
{
    const int s = int(std::ceil(side_ * (1 + 2 * kMargin)));
    return {s, s};
}

QRectF Emblem::squareRect() const
{
    const QPointF c(width() / 2.0, height() / 2.0);
    return {c.x() - side_ / 2, c.y() - side_ / 2, side_, side_};
}

// Progress 0 draws at 86% size, turned 7° counter-clockwise; progress 1 draws it plain. An
// overshoot to 1.1 gives scale 1.014 and 0.7° the other way.
double Emblem::drawScale() const { return 0.86 + 0.14 * progress_; }
double Emblem::drawRotation() const { return -7.0 * (1 - progress_); }

// The entrance plays once per widget; hiding and showing it again leaves the emblem as it is.
void Emblem::showEvent(QShowEvent*)
{
    if (shown_)
        return;
    shown_ = true;
    if (progress_ >= 1)
        return;
    Motion::spring(this, {0.7, 0.6}, 0, [this](double t) {
        progress_ = t;
        update();
    });
}

const QImage& Emblem::rendered(qreal dpr)
{
    // Two levels: the widget's own image serves repeated paints at one pixel ratio, and the shared
    // list serves new widgets with the same module, side and ratio. QImage shares its pixels, so a
    // copy is cheap and stays valid after its list entry is dropped.
    if (!cache_.isNull() && cache_.devicePixelRatio() == dpr)
        return cache_;
    // Screens are built anew on every switch: keep the pictures of the emblems seen so far.
    struct Key { ModuleID module; qreal side; qreal dpr; };
    static std::vector<std::pair<Key, QImage>> shared;
    for (const auto& [key, image] : shared)
        if (key.module == module_ && key.side == side_ && key.dpr == dpr) {
            cache_ = image;
            return cache_;
        }
    const QSize logical = sizeHint();
    cache_ = QImage(logical * dpr, QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(dpr);
    cache_.fill(Qt::transparent);
    QPainter p(&cache_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal s = side_;
    const QPointF c(logical.width() / 2.0, logical.height() / 2.0);
    const QList<QColor> m = EmblemLook::material(module_);

    // 1. Glow: a circle of diameter side (its box is 1.15·side wide, the circle fits the height).
    QPainterPath glow;
    glow.addEllipse(c, s / 2, s / 2);
    Shadow::drop(p, glow, Theme::withAlpha(m[0], 0.4), 0.22 * s);
    // 2. Floor shadow below the square.
    QPainterPath floor;
    floor.addEllipse(QPointF(c.x(), c.y() + 0.58 * s), 0.375 * s, 0.05 * s);
    Shadow::drop(p, floor, Theme::black(0.35), 0.05 * s);

    // 3. The picture, or the drawn tile with the module's symbol.
    const QImage pic = EmblemLook::picture(module_);
    if (!pic.isNull()) {
        // At 1.3·side the picture reaches 0.15·side beyond squareRect() on each side, which the
        // margin in sizeHint() has to hold.
        p.drawImage(QRectF(c.x() - 0.65 * s, c.y() - 0.65 * s, 1.3 * s, 1.3 * s), pic);
    } else {
        QPainterPath tile;
        tile.addRoundedRect(QRectF(c.x() - s / 2, c.y() - s / 2, s, s), 0.27 * s, 0.27 * s);
        paintGlossy(p, tile, m, s);
        const QPainterPath glyph = Icons::path(symbol(module_), 0.42 * s, c);
        Shadow::drop(p, glyph, Theme::withAlpha(m[2], 0.8), 0.03 * s, {0, 0.025 * s});
        const QRectF gb = glyph.boundingRect();
        QLinearGradient fill(gb.topLeft(), gb.bottomLeft());
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, mix(m[0], Qt::white, 0.55));
        p.fillPath(glyph, fill);
    }
    // Ended before the image is copied into the list: copying an image that is still being painted
    // on would duplicate its pixels.
    p.end();
    if (shared.size() >= 32)
        shared.erase(shared.begin());
    shared.push_back({{module_, side_, dpr}, cache_});
    return cache_;
}

void Emblem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF c(width() / 2.0, height() / 2.0);
    // Moving the origin to the centre and back makes the emblem turn and grow about its middle.
    // The cached picture is drawn through this transform, so an animation frame does not render
    // the shadows again.
    p.translate(c);
    p.rotate(drawRotation());
    p.scale(drawScale(), drawScale());
    p.translate(-c);
    p.drawImage(QPointF(0, 0), rendered(devicePixelRatioF()));
}

} // namespace kelvra
