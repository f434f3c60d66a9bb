/*
 * Paints the card, symbol, title and value by hand and leaves the bar to a child meter, which
 * setValue() feeds and resizeEvent() places along the bottom edge.
 */
#include "ui/menubar/StatTile.h"

#include "ui/design/Icons.h"
#include "ui/design/Theme.h"
#include "ui/design/Meter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kelvra {

namespace {
// Inset shared by the painted texts and the meter, so their edges line up.
constexpr qreal kPad = 10;
}

StatTile::StatTile(const QString& title, const QString& symbol, bool warns, QWidget* parent)
    : QAbstractButton(parent), title_(title), symbol_(symbol), meter_(new Meter(0, warns, this))
{
    setFixedHeight(66);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    // Clicks on the bar fall through to the tile, which is the button.
    meter_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StatTile::setValue(const QString& value, double fraction)
{
    value_ = value;
    setAccessibleDescription(value);
    meter_->setValue(fraction);
    update();
}

void StatTile::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    update();
}

void StatTile::resizeEvent(QResizeEvent* e)
{
    QAbstractButton::resizeEvent(e);
    // At the fixed height of 66 the bar starts at y 51 and ends 10 above the edge.
    meter_->setGeometry(int(kPad), height() - int(kPad) - 5, width() - 2 * int(kPad), 5);
}

void StatTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(card, Theme::white(isDown() ? 0.18 : 0.12));

    const QFont tf = Theme::font(12);
    const QFontMetricsF tfm(tf);
    const qreal w = width() - 2 * kPad;
    Icons::paint(p, QRectF(kPad, kPad, 14, tfm.height()), symbol_, 12, Theme::white(0.8));
    p.setFont(tf);
    p.setPen(Theme::white(0.8));
    p.drawText(QPointF(kPad + 18, kPad + tfm.ascent()), tfm.elidedText(title_, Qt::ElideRight, w - 18));

    // The value on one line, shrinking down to 0.7 of 14 px before it is cut.
    QFont vf = Theme::font(14, QFont::DemiBold);
    const qreal full = QFontMetricsF(vf).horizontalAdvance(value_);
    // With 132 px of room, a text 165 wide is scaled by 0.8 to 11 px. One 264 wide would need 0.5
    // but is held at 0.7, which cuts to 9, and the floor makes it 10; the elision below trims the
    // rest.
    if (full > w && full > 0)
        vf.setPixelSize(std::max(10, int(14 * std::max(0.7, w / full))));
    const QFontMetricsF vfm(vf);
    p.setFont(vf);
    p.setPen(Qt::white);
    p.drawText(QPointF(kPad, kPad + tfm.height() + 6 + vfm.ascent()), vfm.elidedText(value_, Qt::ElideRight, w));
    if (Theme::showsFocusRing(this))
        Theme::paintFocusRing(p, card);
}

} // namespace kelvra
