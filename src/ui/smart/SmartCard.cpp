/*
 * Paints a clickable card by hand: a gradient and a picture clipped to rounded corners, then three
 * texts stacked upwards from the bottom edge. setTexts() stores the value and detail and asks for
 * a repaint; paintEvent() works out the layout anew each time, with valueFontSize() fitting the
 * value to the current width.
 */
#include "ui/smart/SmartCard.h"

#include "ui/design/ModuleLook.h"
#include "ui/design/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace kelvra {

namespace {
constexpr qreal kPad = 18;
constexpr qreal kGap = 8;

QFont valueFont(qreal size)
{
    // Noto Sans draws its digits tabular by default.
    QFont f = Theme::font(size, QFont::Bold);
    return f;
}
} // namespace

SmartCard::SmartCard(const QString& title, ModuleID module, QWidget* parent)
    : QAbstractButton(parent), module_(module), title_(title)
{
    setFixedHeight(kHeight);
    setMaximumWidth(kMaxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
}

void SmartCard::setTexts(const QString& value, const QString& detail)
{
    if (value == value_ && detail == detail_)
        return;
    value_ = value;
    detail_ = detail;
    setAccessibleDescription(value + QStringLiteral(", ") + detail);
    update();
}

qreal SmartCard::valueFontSize() const
{
    const qreal room = width() - 2 * kPad;
    const qreal full = QFontMetricsF(valueFont(28)).horizontalAdvance(value_);
    // An empty value has no width and must not reach the division below, even on a card so narrow
    // that the room is negative.
    if (full <= room || full <= 0)
        return 28;
    // Shrinks in proportion, down to 60 %. With 200 of room, a value 250 wide gets 28 * 200 / 250
    // = 22.4; one 400 wide would need 14 but stops at 16.8, and paintEvent() elides it.
    return std::max(28 * 0.6, 28 * room / full);
}

void SmartCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, 20, 20);
    p.save();
    // The clip keeps the gradient and the picture inside the rounded corners; restore() lifts it
    // before the border is drawn.
    p.setClipPath(shape);
    const auto c = colors(module_);
    QLinearGradient g(r.topRight(), r.bottomLeft());
    g.setColorAt(0, c[0]);
    g.setColorAt(1, c[1]);
    p.fillRect(r, g);
    // The module's picture, 136 square, pushed past the top trailing corner.
    const QImage picture = EmblemLook::picture(module_);
    // On a card 300 wide the picture spans 190 to 326, so the clip cuts 26 off at the right and 26
    // at the top.
    if (!picture.isNull())
        p.drawImage(QRectF(r.right() - 136 + 26, r.top() - 26, 136, 136), picture);
    if (isDown())
        p.fillRect(r, Theme::black(0.12));
    p.restore();
    p.setPen(QPen(Theme::white(0.18), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 19.5, 19.5);

    // Texts from the bottom: detail (two lines' room), value, title.
    const qreal w = r.width() - 2 * kPad;
    const QFont detailFont = Theme::font(12.5);
    const QFontMetricsF dfm(detailFont);
    // Two lines are reserved even for a short detail, so the value does not move with the length
    // of the detail.
    const qreal detailHeight = 2 * dfm.lineSpacing();
    qreal bottom = r.bottom() - kPad;
    const QRectF detailRect(kPad, bottom - detailHeight, w, detailHeight);
    p.setFont(detailFont);
    p.setPen(Theme::white(0.7));
    {
        // At most two lines; the second one elided when the text runs on.
        QTextLayout layout(detail_, detailFont);
        layout.beginLayout();
        qreal y = 0;
        int lines = 0;
        QString shown;
        while (lines < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(w);
            QString part = detail_.mid(line.textStart(), line.textLength());
            // Elides everything from the start of the second line, not just that line's part, so
            // the ellipsis appears whenever text remains.
            if (lines == 1 && line.textStart() + line.textLength() < detail_.size())
                part = dfm.elidedText(detail_.mid(line.textStart()), Qt::ElideRight, w);
            p.drawText(QPointF(detailRect.left(), detailRect.top() + y + dfm.ascent()), part.trimmed());
            y += dfm.lineSpacing();
            ++lines;
        }
        layout.endLayout();
    }
    bottom = detailRect.top() - kGap;

    const QFont vf = valueFont(valueFontSize());
    const QFontMetricsF vfm(vf);
    p.setFont(vf);
    p.setPen(Qt::white);
    const QString value = vfm.elidedText(value_, Qt::ElideRight, w);
    // drawText() at a point takes the baseline, so the descent is subtracted to keep the letters
    // above bottom.
    p.drawText(QPointF(kPad, bottom - vfm.descent()), value);
    bottom -= vfm.height() + kGap;

    const QFont tf = Theme::font(14, QFont::Medium);
    const QFontMetricsF tfm(tf);
    p.setFont(tf);
    p.setPen(Theme::white(0.85));
    p.drawText(QPointF(kPad, bottom - tfm.descent()), tfm.elidedText(title_, Qt::ElideRight, w));

    if (Theme::showsFocusRing(this))
        Theme::paintFocusRing(p, shape);
}

} // namespace kelvra
