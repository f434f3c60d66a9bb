#pragma once
// How a module looks: its full-window backdrop (ModuleBackground), its small sidebar symbol
// (ModuleIcon) and its large picture (Emblem), which springs upright when it first shows.

#include "models/ModuleID.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>

namespace kelvra {

// self blended towards `other` by t, per sRGB channel and alpha.
QColor mix(const QColor& self, const QColor& other, double t);

// Paints the module's backdrop (a gradient and two soft radial lights) over `rect`.
void paintModuleBackground(QPainter& p, const QRectF& rect, ModuleID module);
// The backdrop as a pixmap of `size` logical pixels; the last few are kept, so repainting
// or switching back to a module costs one blit.
QPixmap moduleBackgroundPixmap(ModuleID module, QSize size, qreal dpr);

// A widget that fills itself with a module's backdrop.
class ModuleBackground : public QWidget {
    Q_OBJECT
public:
    explicit ModuleBackground(ModuleID module, QWidget* parent = nullptr);
    ModuleID module() const { return module_; }
    void setModule(ModuleID module);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ModuleID module_;
};

// Draws the module's icon centred in `box`: the logo glyph of edge `size` for smart, the
// module's symbol at `size` otherwise, in `color`.
void paintModuleIcon(QPainter& p, const QRectF& box, ModuleID module, qreal size, const QColor& color);

// The module's icon in the widget's foreground colour (palette WindowText).
class ModuleIcon : public QWidget {
    Q_OBJECT
public:
    ModuleIcon(ModuleID module, qreal size, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ModuleID module_;
    qreal size_;
};

namespace EmblemLook {
// Light, middle and dark colours of the module's emblem.
QList<QColor> material(ModuleID module);
// Name of the picture resource that replaces the drawn tile ("cleanup", "clutter", ...).
QString pictureName(ModuleID module);
// The picture, looked up as ":/emblems/<name>.png"; null when the application has none.
QImage picture(ModuleID module);
} // namespace EmblemLook

// A module's emblem on a side × side square, drawn with its glow and floor shadow in a
// margin of kMargin·side around that square. Shown at 0.86 and tilted −7° until it first
// appears, then springs upright (no spring with reduced motion or animations off).
class Emblem : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMargin = 0.45;

    Emblem(ModuleID module, qreal side, QWidget* parent = nullptr);
    ModuleID module() const { return module_; }
    bool shown() const { return shown_; }
    // Current appearance: scale and rotation (degrees) the emblem is drawn at.
    double drawScale() const;
    double drawRotation() const;
    QRectF squareRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    const QImage& rendered(qreal dpr);

    ModuleID module_;
    qreal side_;
    bool shown_ = false;
    double progress_ = 0;   // 0 small and tilted, 1 upright (a spring overshoots)
    QImage cache_;
};

} // namespace kelvra
