#pragma once
// One card of the smart scan's results: a 190-tall button painted with its module's gradient
// (and picture, where the application has one), a title, a large value and a two-line
// detail, all bottom-aligned. What a click does is the caller's slot on clicked().

#include "models/ModuleID.h"

#include <QAbstractButton>

namespace kelvra {

class SmartCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 190;
    static constexpr int kMaxWidth = 240;

    SmartCard(const QString& title, ModuleID module, QWidget* parent = nullptr);

    ModuleID module() const { return module_; }
    const QString& title() const { return title_; }
    const QString& value() const { return value_; }
    const QString& detail() const { return detail_; }
    void setTexts(const QString& value, const QString& detail);

    // The value's font size for this card's width: 28, shrunk down to 0.6 of it before the
    // text is cut.
    qreal valueFontSize() const;

    QSize sizeHint() const override { return {kMaxWidth, kHeight}; }
    QSize minimumSizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ModuleID module_;
    QString title_;
    QString value_;
    QString detail_;
};

} // namespace kelvra
