#pragma once
// The shared controls: the round start button (OrbButton), the capsule button (PillButton)
// and the card container (Panel). They hold no model: what a click does is the caller's
// slot on clicked(), what they show is their fields. The check box is in CheckBox.h.

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QPushButton>

class QVariantAnimation;

namespace kelvra {

// A 96 × 96 glowing orb, centred in a widget of kWidgetSide so its halo and glow are not
// clipped with a caption; Return runs it (it is the default button of its
// window). busy draws a spinning arc and keeps it clickable; disabled dims it and ignores
// clicks and Return. Only the circle takes clicks and hover.
class OrbButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kOrb = 96;
    static constexpr int kWidgetSide = 176;

    OrbButton(const QString& title, const QColor& accent, QWidget* parent = nullptr);

    void setAccent(const QColor& accent);
    QColor accent() const { return accent_; }
    bool busy() const { return busy_; }
    void setBusy(bool busy);
    bool disabled() const { return disabled_; }
    void setDisabled(bool disabled);
    bool hovered() const { return hover_; }
    // Current turn of the busy arc (0..1) and the hover blend (0 away, 1 hovering).
    double spinTurn() const { return spin_; }
    double hoverAmount() const { return hoverAmount_; }
    // Scale the orb is drawn at: 1.04 while hovered, enabled and motion is allowed.
    double scale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void setHover(bool hover);
    void startSpin();
    void stopSpin();
    QPointF orbCentre() const;

    QColor accent_;
    bool busy_ = false;
    bool disabled_ = false;
    bool hover_ = false;
    double hoverAmount_ = 0;
    double spin_ = 0;
    QVariantAnimation* spinAnim_ = nullptr;
    QVariantAnimation* hoverAnim_ = nullptr;
};

// A capsule button: 13 px medium text, padded 14 × 6, white at 0.16 (or white with dark text
// when prominent). Opacity 0.4 disabled, 0.7 pressed.
class PillButton : public QPushButton {
    Q_OBJECT
public:
    explicit PillButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);
    bool prominent() const { return prominent_; }
    void setProminent(bool prominent);
    // A symbol drawn before the text ("chevron.left"); none by default.
    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }
    // The opacity the button is drawn at in its current state.
    qreal drawOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool prominent_;
    QString symbol_;
};

// The pill drawn by hand, for rows painted by item delegates: its size for a text (and an
// optional leading symbol), and the pill itself at an opacity (0.4 disabled, 0.7 pressed).
// PillButton draws itself with these.
QSize pillSize(const QString& text, const QString& symbol = {});
void paintPill(QPainter& p, const QRectF& rect, const QString& text, bool prominent, qreal opacity,
               const QString& symbol = {});

// A button in plain style: only its text, 12 px, white at `opacity`, no background or border.
QPushButton* plainButton(const QString& text, qreal opacity, QWidget* parent);

// A card: black at 0.2 in a 16-radius rounded rectangle with a faint top-lit outline.
// Adds no padding; the caller lays out and pads its own content inside.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Paints a panel's background into `rect` (for widgets that draw cards themselves).
void paintPanel(QPainter& p, const QRectF& rect);

} // namespace kelvra
