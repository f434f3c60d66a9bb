#pragma once
// A thin capsule bar showing a fraction; with `warns` a value above 0.9 turns it orange.

#include <QWidget>

namespace kelvra {

class Meter : public QWidget {
    Q_OBJECT
public:
    explicit Meter(double value = 0, bool warns = false, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    bool warns() const { return warns_; }
    void setWarns(bool warns);

    // What is drawn for a bar `width` wide: the fill's width and colour.
    double fillWidth(double width) const;
    QColor fillColor() const;
    // The whole percentage, truncated: "97%".
    QString valueText() const;

    QSize sizeHint() const override { return {100, 5}; }
    QSize minimumSizeHint() const override { return {4, 5}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double value_;
    bool warns_;
};

} // namespace kelvra
