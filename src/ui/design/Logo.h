#pragma once
// The product's mark: four rounded tiles in a two-by-two grid that tidy themselves up.
// LogoPiece describes the tiles, paintGlossy() the glossy fill they share with the module
// emblems, LogoMark draws the coloured mark (tidy or scattered, springing between the two),
// LogoGlyph the flat one-colour silhouette, AssemblingLogo a mark that tidies itself once
// 0.35 s after it is first shown.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

namespace kelvra {

enum class LogoPiece { blue = 0, pink = 1, green = 2, orange = 3 };

namespace Logo {

// The pieces in drawing order (orange lies on top).
constexpr std::array<LogoPiece, 4> allPieces = {LogoPiece::blue, LogoPiece::pink,
                                                LogoPiece::green, LogoPiece::orange};
// The piece with this raw value; none outside 0..3.
std::optional<LogoPiece> pieceFromRaw(int raw);
// [light, mid, dark], opaque sRGB.
QList<QColor> colors(LogoPiece piece);

constexpr double kEdge = 0.4343220338983051;   // edge of a piece, fraction of side
constexpr double kCentre = 0.2828389830508475; // centre offset from the mark's centre
constexpr double kOuter = 0.1694915254237288;  // outer corner radius
constexpr double kInner = 0.05296610169491525; // inner corner radius

// Displacement in the scattered state: dx, dy as fractions of side, tilt in degrees
// (positive turns clockwise on screen).
struct Mess { double dx, dy, tilt; };
Mess mess(LogoPiece piece);

// The piece's rounded square of edge kEdge·side, centred on (0, 0).
QPainterPath pieceShape(LogoPiece piece, qreal side);
// The piece's centre in the tidy grid, relative to the mark's centre.
QPointF gridOffset(LogoPiece piece, qreal side);

} // namespace Logo

// The glossy fill: gradient body with two inner shadows, a highlight and a bright rim.
// `colors` needs at least three entries (the third is the shade); `unit` scales the effects.
void paintGlossy(QPainter& p, const QPainterPath& shape, const QList<QColor>& colors, qreal unit);

// Draws the flat tidy mark into a side × side square at `origin`, filled with `color`.
void paintLogoGlyph(QPainter& p, QPointF origin, qreal side, const QColor& color);
// The glyph rendered to a bitmap of side·scale pixels (device pixel ratio `scale`).
QImage renderLogoGlyph(qreal side, qreal scale, const QColor& color);

// The coloured mark of side × side. Scattered pieces and shadows reach beyond that square,
// so the widget keeps a margin of kMargin·side around it on every side; markRect() is the
// square itself.
class LogoMark : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMargin = 0.2;

    LogoMark(bool tidy, qreal side, bool glow, QWidget* parent = nullptr);

    bool tidy() const { return tidy_; }
    // Changing it springs each piece to its new place, staggered by 0.06 s per piece;
    // with reduced motion or animations off the pieces jump.
    void setTidy(bool tidy);
    qreal side() const { return side_; }
    bool glow() const { return glow_; }
    // How far each piece is from its grid place: 0 tidy, 1 fully scattered (springs overshoot).
    double messOf(LogoPiece piece) const { return messAmount_[size_t(piece)]; }
    QRectF markRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const QImage& pieceImage(LogoPiece piece, qreal dpr);

    bool tidy_;
    qreal side_;
    bool glow_;
    std::array<double, 4> messAmount_{};
    std::array<QObject*, 4> springs_{};
    std::array<QImage, 4> cache_;
    qreal cacheDpr_ = 0;
};

// The flat silhouette in the widget's foreground (palette WindowText) colour.
class LogoGlyph : public QWidget {
    Q_OBJECT
public:
    explicit LogoGlyph(qreal side, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal side_;
};

// A glowing mark that starts scattered and assembles 0.35 s after it is first shown.
// Same size and margin as LogoMark.
class AssemblingLogo : public QWidget {
    Q_OBJECT
public:
    explicit AssemblingLogo(qreal side, QWidget* parent = nullptr);
    LogoMark* mark() const { return mark_; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    LogoMark* mark_;
    QTimer wait_;
};

} // namespace kelvra
