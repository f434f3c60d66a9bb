#pragma once
// The indeterminate progress spinner: twelve fading spokes turning once a second. Still
// (drawn at its first position) while animations are off, so pictures stay the same.

#include <QTimer>
#include <QWidget>

namespace kelvra {

// Draws the spinner into `rect` at `turn` (0..1 of a revolution), in `color`.
void paintSpinner(QPainter& p, const QRectF& rect, qreal turn, const QColor& color);
// The turn the spinner is at now: a clock shared by every spinner of the process.
qreal spinnerTurn();

// A spinner of `side` × side (16 small, 32 regular) in the palette's WindowText colour.
// It only ticks while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSmall = 16;
    static constexpr int kRegular = 32;

    explicit Spinner(int side = kSmall, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int side_;
    QTimer tick_;
};

} // namespace kelvra
