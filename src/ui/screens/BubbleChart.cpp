/*
 * Draws nodes as packed circles sized by their byte counts and reports hovering, activation and
 * menu requests as signals. setNodes filters the nodes and relayout turns them into placed
 * circles, which painting, hit testing and the accessible description share. Circle bodies and
 * labels are cached in an image that relayout marks stale and paintEvent rebuilds on demand, while
 * outlines are drawn afresh on each paint. The node under the pointer and the highlighted node are
 * separate states: pointAt reports the first through hoverChanged, and setHovered sets the second.
 */
#include "ui/screens/BubbleChart.h"

#include "engine/FS.h"
#include "models/ByteSize.h"
#include "services/Bubbles.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"
#include "ui/screens/LensList.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra {
namespace {

QString nameOf(const LensNode& node)
{
    return displayText(node.url.filename());
}

// The label block of one circle: icon, name and size lines stacked 2 apart, centred on the
// circle, at most d − 16 wide.
struct LabelLines {
    QRectF icon;
    QRectF name;
    QRectF size;
    QString nameText;
    QString sizeText;
    QFont nameFont;
    QFont sizeFont;
};

// Measures the lines first and then stacks them from the top of the centred block. A circle 200
// across gets texts at most 184 wide and a 52 icon; the icon stops growing at 64, from a diameter
// of about 246.
LabelLines labelLines(const BubbleChart::Placed& c, const BubbleChart::Label& look)
{
    LabelLines l;
    l.nameFont = Theme::font(look.nameSize, QFont::DemiBold);
    l.sizeFont = Theme::font(look.sizeSize);
    const QFontMetricsF nm(l.nameFont), sm(l.sizeFont);
    const double width = std::max(0.0, c.diameter - 16);
    // Eliding in the middle keeps both the start of a name and its extension readable.
    l.nameText = nm.elidedText(nameOf(c.node), Qt::ElideMiddle, width);
    l.sizeText = sm.elidedText(byteSizeText(c.node.size), Qt::ElideRight, width);
    const double iconSide = look.icon ? std::min(0.26 * c.diameter, 64.0) : 0;
    const double total = (look.icon ? iconSide + 2 : 0) + nm.height() + 2 + sm.height();
    double y = c.centre.y() - total / 2;
    if (look.icon) {
        l.icon = QRectF(c.centre.x() - iconSide / 2, y, iconSide, iconSide);
        y += iconSide + 2;
    }
    l.name = QRectF(c.centre.x() - width / 2, y, width, nm.height());
    y += nm.height() + 2;
    l.size = QRectF(c.centre.x() - width / 2, y, width, sm.height());
    return l;
}

} // namespace

// Takes nodes in the given order up to kMaxCircles, so the caller's order decides which ones are
// left out. Dropping sizes below 1 also keeps the divisor in layout above zero.
std::vector<LensNode> BubbleChart::kept(const std::vector<LensNode>& nodes)
{
    std::vector<LensNode> out;
    for (const LensNode& n : nodes) {
        if (n.size < 1)
            continue;
        out.push_back(n);
        if (out.size() == kMaxCircles)
            break;
    }
    return out;
}

std::vector<BubbleChart::Placed> BubbleChart::layout(const std::vector<LensNode>& nodes, QSizeF size)
{
    const std::vector<LensNode> kept = BubbleChart::kept(nodes);
    if (kept.empty())
        return {};
    std::vector<double> weights;
    weights.reserve(kept.size());
    // The first kept node is the yardstick, so the nodes must arrive largest first for weights to
    // stay at or below 1. A node a quarter of that size weighs sqrt(0.25) = 0.5, unless kMinWeight
    // is higher.
    const double largest = double(kept.front().size);
    for (const LensNode& n : kept)
        weights.push_back(std::max(kMinWeight, std::sqrt(double(n.size) / largest)));
    const std::vector<Bubble> circles = Bubbles::packBubbles(weights);

    const std::size_t count = std::min(kept.size(), circles.size());
    // These defaults keep the extents nonzero for the division below when no circle was packed.
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    if (count > 0) {
        minX = minY = std::numeric_limits<double>::infinity();
        maxX = maxY = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < count; ++i) {
            const Bubble& b = circles[i];
            minX = std::min(minX, b.x - b.r);
            maxX = std::max(maxX, b.x + b.r);
            minY = std::min(minY, b.y - b.r);
            maxY = std::max(maxY, b.y + b.r);
        }
    }
    const double W = size.width(), H = size.height();
    // The tighter direction decides the scale, and 0.97 leaves a small margin. A packing 4 wide
    // and 2 high in a 400 by 300 widget gets 0.97 * min(150, 100) = 97, so a circle of radius 1
    // becomes 194 across.
    const double scale = 0.97 * std::min(H / (maxY - minY), W / (maxX - minX));
    std::vector<Placed> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Bubble& b = circles[i];
        out.push_back({kept[i],
                       QPointF(W / 2 + scale * (b.x - (minX + maxX) / 2), H / 2 + scale * (b.y - (minY + maxY) / 2)),
                       2 * b.r * scale});
    }
    return out;
}

// The limits are strict: a circle exactly 64 across has no label. At 120 it has an icon but still
// the smaller fonts, which change only above 130.
BubbleChart::Label BubbleChart::labelFor(double d)
{
    Label l;
    l.shown = d > 64;
    l.icon = d > 110;
    l.nameSize = d > 130 ? 14 : 11;
    l.sizeSize = d > 130 ? 13 : 10.5;
    return l;
}

QString BubbleChart::accessibleText(const LensNode& node)
{
    return nameOf(node) + QStringLiteral(", ") + byteSizeText(node.size);
}

QString BubbleChart::helpText(const LensNode& node)
{
    return accessibleText(node) + QLatin1Char('\n') + displayText(node.url);
}

BubbleChart::BubbleChart(ModuleID module, QWidget* parent) : QWidget(parent), module_(module)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 120);
}

void BubbleChart::setNodes(const std::vector<LensNode>& nodes)
{
    nodes_ = kept(nodes);
    relayout();
}

// Emits nothing, so a listener of hoverChanged can pass the id straight back without a loop. The
// cached body stays valid because only the outlines depend on this value.
void BubbleChart::setHovered(std::optional<std::string> path)
{
    if (hovered_ == path)
        return;
    hovered_ = std::move(path);
    update();
}

// The result points into placed_ and dangles after the next relayout, so copy the node before
// anything that may cause one. Comparing squares avoids a root, and the edge itself counts as a
// hit.
const BubbleChart::Placed* BubbleChart::circleAt(QPointF point) const
{
    // Circles do not overlap; the first hit is the only one.
    for (const Placed& c : placed_) {
        const QPointF d = point - c.centre;
        const double r = c.diameter / 2;
        if (d.x() * d.x() + d.y() * d.y() <= r * r)
            return &c;
    }
    return nullptr;
}

QString BubbleChart::emptyText() const
{
    return placed_.empty() ? QStringLiteral("Thư mục trống") : QString();
}

void BubbleChart::relayout()
{
    placed_ = layout(nodes_, QSizeF(size()));
    QStringList texts;
    for (const Placed& c : placed_)
        texts << accessibleText(c.node);
    setAccessibleDescription(texts.join(QStringLiteral("; ")));
    bodyValid_ = false;
    update();
    // The pointer may now rest on another circle, or on none.
    if (pointed_)
        pointAt(mapFromGlobal(QCursor::pos()));
}

void BubbleChart::resizeEvent(QResizeEvent*)
{
    relayout();
}

void BubbleChart::renderBody()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (body_.size() != pixels)
        body_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting below uses the widget's logical coordinates: a 600 by 400
    // widget at 1.5 has 900 by 600 pixels but is still drawn as 600 by 400.
    body_.setDevicePixelRatio(dpr);
    body_.fill(Qt::transparent);
    QPainter p(&body_);
    p.setRenderHint(QPainter::Antialiasing);
    bodyValid_ = true;
    p.setPen(Qt::NoPen);
    const QColor accent = kelvra::accent(module_);
    for (const Placed& c : placed_) {
        const double d = c.diameter;
        const QRectF box(c.centre.x() - d / 2, c.centre.y() - d / 2, d, d);
        // Light falls from the upper left.
        QRadialGradient fill(QPointF(box.left() + 0.35 * d, box.top() + 0.25 * d), 0.75 * d);
        if (c.node.isFolder) {
            fill.setColorAt(0, Theme::withAlpha(accent, 0.75));
            fill.setColorAt(1, QColor(28, 124, 150, int(std::lround(0.75 * 255))));
        } else {
            fill.setColorAt(0, Theme::white(0.5));
            fill.setColorAt(1, Theme::white(0.18));
        }
        p.setBrush(fill);
        p.drawEllipse(box);
    }
    // Labels over one soft shadow, drawn at a third of the resolution and scaled up smoothly:
    // the scaling is the blur (about the platform's radius 3). A soft shadow has no detail to
    // lose, and fourteen labels blurred at full size cost more than a frame.
    std::vector<std::pair<const Placed*, LabelLines>> labels;
    QPainterPath shadow;
    for (const Placed& c : placed_) {
        const Label look = labelFor(c.diameter);
        if (!look.shown)
            continue;
        LabelLines l = labelLines(c, look);
        auto addLine = [&](const QRectF& r, const QString& text, const QFont& font) {
            const QFontMetricsF fm(font);
            const double w = fm.horizontalAdvance(text);
            // addText takes a baseline position, hence the ascent; centring by the text's advance
            // puts the shadow under the text drawn later with AlignCenter.
            shadow.addText(QPointF(r.center().x() - w / 2, r.top() + fm.ascent()), font, text);
        };
        addLine(l.name, l.nameText, l.nameFont);
        addLine(l.size, l.sizeText, l.sizeFont);
        // A plain rounded square, 4 smaller on each side, stands for the icon's shape in the
        // shadow.
        if (!l.icon.isEmpty())
            shadow.addRoundedRect(l.icon.adjusted(4, 4, -4, -4), 4, 4);
        labels.emplace_back(&c, std::move(l));
    }
    if (!shadow.isEmpty()) {
        const qreal third = 1.0 / 3;
        // The extra pixel covers what rounding loses: a width of 100 gives 33 + 1 = 34, which
        // scales back to 102.
        QImage shade((QSizeF(size()) * third).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        shade.fill(Qt::transparent);
        {
            // The inner scope ends this painter before shade is drawn into the body.
            QPainter sp(&shade);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.scale(third, third);
            sp.fillPath(shadow, Theme::black(0.35));
        }
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(shade.size()) / third), shade);
        p.restore();
    }
    for (const auto& [c, l] : labels) {
        if (!l.icon.isEmpty())
            LensList::iconFor(c->node).paint(&p, l.icon.toAlignedRect());
        p.setPen(Qt::white);
        p.setFont(l.nameFont);
        p.drawText(l.name, Qt::AlignCenter, l.nameText);
        p.setPen(Theme::white(0.85));
        p.setFont(l.sizeFont);
        p.drawText(l.size, Qt::AlignCenter, l.sizeText);
    }
}

void BubbleChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (placed_.empty()) {
        p.setPen(Theme::white(0.7));
        p.setFont(Theme::font(13));
        p.drawText(rect(), Qt::AlignCenter, emptyText());
        return;
    }
    // Reached only after a relayout; other repaints reuse the image.
    if (!bodyValid_)
        renderBody();
    p.drawImage(0, 0, body_);
    p.setBrush(Qt::NoBrush);
    for (const Placed& c : placed_) {
        const bool lit = hovered_ && *hovered_ == c.node.id();
        const double w = lit ? 2 : 1;
        p.setPen(QPen(Theme::white(lit ? 0.9 : 0.3), w));
        // Inside the circle's edge.
        const double d = c.diameter - w;
        p.drawEllipse(QRectF(c.centre.x() - d / 2, c.centre.y() - d / 2, d, d));
    }
}

// Moving straight from one circle to another emits an empty hover first and then the new id, so
// listeners see each leave before the next enter. Moves within the same circle emit nothing.
void BubbleChart::pointAt(QPointF point)
{
    const Placed* c = circleAt(point);
    std::optional<std::string> now = c ? std::optional(c->node.id()) : std::nullopt;
    if (now == pointed_)
        return;
    if (pointed_) {
        pointed_.reset();
        emit hoverChanged(std::nullopt);
    }
    pointed_ = now;
    if (pointed_)
        emit hoverChanged(pointed_);
    setCursor(c ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void BubbleChart::mouseMoveEvent(QMouseEvent* e)
{
    pointAt(e->position());
}

void BubbleChart::leaveEvent(QEvent*)
{
    if (pointed_) {
        pointed_.reset();
        emit hoverChanged(std::nullopt);
    }
}

void BubbleChart::mousePressEvent(QMouseEvent* e)
{
    // Any press clears the earlier one, so pressing another button during a left press cancels the
    // activation.
    pressed_.reset();
    if (e->button() != Qt::LeftButton)
        return;
    if (const Placed* c = circleAt(e->position()))
        pressed_ = c->node.id();
}

void BubbleChart::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    // Cleared before the signal, so one press activates at most once. Comparing ids rather than
    // pointers lets the press survive a relayout before the release.
    const std::string pressed = *std::exchange(pressed_, std::nullopt);
    const Placed* c = circleAt(e->position());
    if (c && c->node.id() == pressed) {
        const LensNode node = c->node;   // the signal may lead to a new layout
        emit activated(node);
    }
}

void BubbleChart::contextMenuEvent(QContextMenuEvent* e)
{
    if (const Placed* c = circleAt(e->pos())) {
        // Copied for the same reason as in mouseReleaseEvent.
        const LensNode node = c->node;
        emit menuRequested(node, e->globalPos());
    }
}

bool BubbleChart::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (const Placed* c = circleAt(help->pos())) {
            const double r = c->diameter / 2;
            // The circle's bounding square, cut to whole pixels.
            const QRect area(QPoint(int(c->centre.x() - r), int(c->centre.y() - r)), QSize(int(c->diameter), int(c->diameter)));
            ToolTip::show(help->globalPos(), helpText(c->node), this, area);
        } else {
            // Between circles, an old tip is removed and the event ignored; returning true keeps
            // QWidget from handling it again.
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

} // namespace kelvra
