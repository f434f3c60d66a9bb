/*
 * Draws the box for a state it is given and passes that state to assistive technology as text. The
 * button is not made checkable, so a click only emits its signal and the mark stays until
 * setState() is called.
 */
#include "ui/design/CheckBox.h"

#include "ui/design/Icons.h"
#include "ui/design/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace kelvra {

CheckBox::CheckBox(CheckState state, const QString& label, QWidget* parent)
    : QAbstractButton(parent), state_(state)
{
    setFixedSize(25, 25);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    // The name says what is selected and the description says how far, so only the description
    // changes with the state.
    setAccessibleName(QStringLiteral("Chọn ") + label);
    setAccessibleDescription(valueText(state_));
}

QString CheckBox::valueText(CheckState state)
{
    switch (state) {
    case CheckState::off: return QStringLiteral("Chưa chọn");
    case CheckState::mixed: return QStringLiteral("Chọn một phần");
    case CheckState::on: return QStringLiteral("Đã chọn");
    }
    return {};
}

void CheckBox::setState(CheckState state)
{
    if (state == state_)
        return;
    state_ = state;
    setAccessibleDescription(valueText(state_));
    update();
}

// Static and bracketed by save and restore, so a list can paint box after box with one painter.
void CheckBox::paint(QPainter& p, const QRectF& box, CheckState state)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(state == CheckState::off ? Theme::white(0.12) : QColor(Qt::white));
    p.drawRoundedRect(box, 5, 5);
    p.setPen(QPen(Theme::white(0.5), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    if (state != CheckState::off) {
        // The icon font has a single weight: a slightly larger glyph stands in for "heavy".
        const QString symbol = state == CheckState::on ? QStringLiteral("checkmark") : QStringLiteral("minus");
        p.fillPath(Icons::path(symbol, 14, box.center()), Theme::black(0.75));
    }
    p.restore();
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 17-wide box sits 4 in from each side of the 25-wide widget. The focus ring, 2 further
    // out, runs from 2 to 23 and still fits.
    const QRectF box(4, 4, 17, 17);
    paint(p, box, state_);
    if (Theme::showsFocusRing(this)) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(-2, -2, 2, 2), 7, 7);
        Theme::paintFocusRing(p, ring);
    }
}

} // namespace kelvra
