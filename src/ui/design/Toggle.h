#pragma once
// A switch-style toggle: a 38 × 22 capsule whose knob sits right when on. It keeps no
// state of its own choosing: a click only emits clicked(); the caller changes what it
// controls and then shows the real state with setOn(), so a refused change springs back.

#include <QAbstractButton>

namespace kelvra {

class Toggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit Toggle(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    // Knob position now: 0 off, 1 on (animated in between).
    double knob() const { return knob_; }

    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool on_ = false;
    double knob_ = 0;
};

} // namespace kelvra
