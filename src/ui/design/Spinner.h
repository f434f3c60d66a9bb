#pragma once
// An indeterminate progress spinner of small size (16 × 16): a turning arc in the
// surrounding text colour, still (a three-quarter arc) with animations off.

#include <QWidget>

class QVariantAnimation;

namespace kelvra {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    double turn_ = 0;
    QVariantAnimation* anim_ = nullptr;
};

} // namespace kelvra
