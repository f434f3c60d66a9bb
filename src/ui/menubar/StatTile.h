#pragma once
// One statistic tile of the panel: the title with its symbol, the value on one line and a
// meter of the fraction, on a light rounded card that is one big button.

#include <QAbstractButton>

namespace kelvra {

class Meter;

class StatTile : public QAbstractButton {
    Q_OBJECT
public:
    // `warns`: the meter turns orange when nearly full (tiles that open a module).
    StatTile(const QString& title, const QString& symbol, bool warns, QWidget* parent = nullptr);

    void setValue(const QString& value, double fraction);
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override { return {150, 66}; }
    QSize minimumSizeHint() const override { return {10, 66}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString title_;
    QString symbol_;
    QString value_;
    Meter* meter_;
};

} // namespace kelvra
