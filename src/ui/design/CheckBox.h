#pragma once
// The three-state check box used to pick items and whole categories. It keeps no state of
// its own: the caller decides the new state on clicked() (the scan model toggles) and hands
// it back with setState().

#include "models/CheckState.h"

#include <QAbstractButton>

class QPainter;

namespace kelvra {

class CheckBox : public QAbstractButton {
    Q_OBJECT
public:
    // `label` names what the box selects; read out by assistive technology, never drawn.
    CheckBox(CheckState state, const QString& label, QWidget* parent = nullptr);

    CheckState state() const { return state_; }
    void setState(CheckState state);
    // "Chưa chọn", "Chọn một phần" or "Đã chọn".
    static QString valueText(CheckState state);

    QSize sizeHint() const override { return {25, 25}; }

    // Draws the 17 × 17 box of `state` into `box` (list delegates paint rows without widgets).
    static void paint(QPainter& p, const QRectF& box, CheckState state);

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    CheckState state_;
};

} // namespace kelvra
