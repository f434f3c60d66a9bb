/*
 * Draws folder entries as packed circles and turns mouse, keyboard and assistive-technology input
 * on them into signals. setNodes() filters the entries and relayout() turns them into placed_,
 * which painting, hit-testing and the accessible parts read. Indexes and pointers into that list
 * go stale at the next relayout(), so what must outlast one is held as a node copy or an id.
 * renderBody() caches fills and labels in body_, while paintEvent() adds outlines and the focus
 * ring anew, so hover and focus changes do not redraw the body.
 */
#include "ui/lens/BubbleChart.h"

#include "engine/FS.h"
#include "models/ByteSize.h"
#include "services/Bubbles.h"
#include "ui/design/AccessibleParts.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"
#include "ui/lens/LensList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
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

// Measures with the same fonts the text is later drawn in, and elides before drawing: names lose
// their middle, which keeps the start and the extension visible, sizes lose their end.
LabelLines labelLines(const BubbleChart::Placed& c, const BubbleChart::Label& look)
{
    LabelLines l;
    l.nameFont = Theme::font(look.nameSize, QFont::DemiBold);
    l.sizeFont = Theme::font(look.sizeSize);
    const QFontMetricsF nm(l.nameFont), sm(l.sizeFont);
    const double width = std::max(0.0, c.diameter - 16);
    l.nameText = nm.elidedText(nameOf(c.node), Qt::ElideMiddle, width);
    l.sizeText = sm.elidedText(byteSizeText(c.node.size), Qt::ElideRight, width);
    // The icon grows with the circle up to 64, reached at a diameter of about 246; at 200 it is
    // 52.
    const double iconSide = look.icon ? std::min(0.26 * c.diameter, 64.0) : 0;
    const double total = (look.icon ? iconSide + 2 : 0) + nm.height() + 2 + sm.height();
    // The block starts half its height above the centre, and y then walks down line by line.
    // Without an icon the name line comes first and l.icon stays empty, which renderBody() takes
    // as the sign to draw none.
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

// Keeps the given order and does not sort: entries below one byte are skipped, and the first
// kMaxCircles of the others stay. With more entries than that, the caller's order decides which
// are drawn.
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
    // The qualified name is needed because the variable hides the function inside its own
    // initialiser.
    const std::vector<LensNode> kept = BubbleChart::kept(nodes);
    if (kept.empty())
        return {};
    std::vector<double> weights;
    weights.reserve(kept.size());
    // The first entry is taken as the largest, so callers have to pass the entries largest first.
    // kept() lets no size below 1 through, so the division below cannot be by zero.
    const double largest = double(kept.front().size);
    for (const LensNode& n : kept)
        weights.push_back(std::max(kMinWeight, std::sqrt(double(n.size) / largest)));
    const std::vector<Bubble> circles = Bubbles::packBubbles(weights);

    // Circle i belongs to entry i; the smaller count guards the indexing should the packing return
    // fewer circles than weights.
    const std::size_t count = std::min(kept.size(), circles.size());
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    if (count > 0) {
        // Starting from infinities lets the first circle set all four bounds. The plain 0 to 1 box
        // above only serves when there is no circle, where infinities would spoil the scale.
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
    // The tighter direction decides, and 3 % stays free. A packing 100 wide and 50 high in a 400 ×
    // 300 widget gets 0.97 × min(6, 4) = 3.88.
    const double scale = 0.97 * std::min(H / (maxY - minY), W / (maxX - minX));
    std::vector<Placed> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Bubble& b = circles[i];
        // Positions are taken relative to the middle of the bounding box, which lands on the
        // middle of the widget wherever the packing had its origin.
        out.push_back({kept[i],
                       QPointF(W / 2 + scale * (b.x - (minX + maxX) / 2), H / 2 + scale * (b.y - (minY + maxY) / 2)),
                       2 * b.r * scale});
    }
    return out;
}

// The limits are exclusive: at 64 there is no label, at 120 an icon with the small fonts, and
// above 130 the larger fonts.
BubbleChart::Label BubbleChart::labelFor(double d)
{
    Label l;
    l.shown = d > 64;
    l.icon = d > 110;
    l.nameSize = d > 130 ? 14 : 11;
    l.sizeSize = d > 130 ? 13 : 10.5;
    return l;
}

namespace {

// One circle for assistive technology: a button named "name, size" that opens (press) and
// offers the entry's menu.
class CircleIface : public PaintedPart, public QAccessibleActionInterface {
public:
    CircleIface(BubbleChart* chart, int i) : chart_(chart), i_(i) {}

    // The object knows its circle by index only, so it is valid while the chart lives, has not
    // been dropped by invalidate(), and still has that many circles.
    bool isValid() const override { return chart_ && i_ < int(chart_->placed().size()); }
    void invalidate() override { chart_ = nullptr; }
    QWindow* window() const override { return chart_ ? chart_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return chart_ ? QAccessible::queryAccessibleInterface(chart_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return BubbleChart::accessibleText(placed().node);
        if (t == QAccessible::Description)
            return displayText(placed().node.url);
        return {};
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const auto& c = placed();
        const double r = c.diameter / 2;
        // Assistive technology expects screen coordinates, while placed_ holds the chart's own.
        return QRect(chart_->mapToGlobal(QPoint(int(c.centre.x() - r), int(c.centre.y() - r))),
                     QSize(int(c.diameter), int(c.diameter)));
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.invalid = !isValid();
        st.focusable = true;
        st.focused = isValid() && chart_->hasFocus() && chart_->currentCircle() == i_;
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        return isValid() ? QStringList{pressAction(), showMenuAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (!isValid())
            return;
        if (name == pressAction())
            chart_->press(i_);   // may lay the chart out anew: nothing of this is used after
        else if (name == showMenuAction())
            chart_->requestMenu(i_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Does no range check of its own: callers test isValid() first.
    const BubbleChart::Placed& placed() const { return chart_->placed()[size_t(i_)]; }

    QPointer<BubbleChart> chart_;
    int i_;
};

QAccessibleInterface* circle(BubbleChart* chart, int i)
{
    // Also covers the −1 that currentCircle() gives for an empty chart, so focusChild() needs no
    // test of its own.
    if (!chart || i < 0 || i >= int(chart->placed().size()))
        return nullptr;
    return AccessibleParts::part(chart, {i, 0}, [&] { return new CircleIface(chart, i); });
}

class ChartIface : public QAccessibleWidget {
public:
    explicit ChartIface(BubbleChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}
    BubbleChart* chart() const { return static_cast<BubbleChart*>(widget()); }
    int childCount() const override { return int(chart()->placed().size()); }
    QAccessibleInterface* child(int i) const override { return circle(chart(), i); }
    int indexOfChild(const QAccessibleInterface* c) const override
    {
        // Compares addresses, so an interface is found only if circle() hands back that same
        // object for its index.
        for (int i = 0; i < childCount(); ++i)
            if (circle(chart(), i) == c)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const BubbleChart::Placed* c = chart()->circleAt(chart()->mapFromGlobal(QPoint(x, y)));
        // circleAt() returns an address inside the list of circles, so subtracting the list's
        // start gives the index.
        return c ? circle(chart(), int(c - chart()->placed().data())) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return chart()->hasFocus() ? circle(chart(), chart()->currentCircle()) : nullptr;
    }
};

} // namespace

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
    AccessibleParts::provide<BubbleChart, ChartIface>();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 120);
}

// Drops the accessible parts made for this chart, which refer back to it.
BubbleChart::~BubbleChart() { AccessibleParts::forget(this); }

void BubbleChart::setNodes(const std::vector<LensNode>& nodes)
{
    // The filtered entries are kept because each resize lays them out again.
    nodes_ = kept(nodes);
    relayout();
}

void BubbleChart::setHovered(std::optional<std::string> path)
{
    // Takes the highlight from outside and emits nothing, so a listener may answer hoverChanged()
    // by calling it without starting a loop. The chart's own pointer state lives apart, in
    // pointed_.
    if (hovered_ == path)
        return;
    hovered_ = std::move(path);
    update();
}

// The result points into placed_ and is valid only until the next relayout(); null means that the
// point hits no circle.
const BubbleChart::Placed* BubbleChart::circleAt(QPointF point) const
{
    // Circles do not overlap; the first hit is the only one.
    for (const Placed& c : placed_) {
        const QPointF d = point - c.centre;
        const double r = c.diameter / 2;
        // Comparing squares avoids a root; a point exactly on the edge counts as inside.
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
    // The current entry's id has to be copied before placed_ is replaced, since the same index may
    // then mean another entry.
    const std::optional<std::string> was =
        current_ >= 0 && current_ < int(placed_.size()) ? std::optional(placed_[size_t(current_)].node.id()) : std::nullopt;
    placed_ = layout(nodes_, QSizeF(size()));
    // Parts are bound to indexes of the old layout, so they are dropped once the new one is in
    // place.
    AccessibleParts::forget(this);
    // The keyboard stays on its entry while it is drawn, else goes to the largest.
    current_ = placed_.empty() ? -1 : 0;
    for (size_t i = 0; was && i < placed_.size(); ++i)
        if (placed_[i].node.id() == *was)
            current_ = int(i);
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
    // The image is sized in device pixels but painted in logical ones: a 400 × 300 widget at ratio
    // 2 gets 800 × 600 pixels. Setting the ratio on the image makes QPainter do the conversion,
    // both here and when paintEvent() draws it.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (body_.size() != pixels)
        body_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    body_.setDevicePixelRatio(dpr);
    // The image is reused while its size stays the same, so the previous picture has to be
    // cleared.
    body_.fill(Qt::transparent);
    QPainter p(&body_);
    p.setRenderHint(QPainter::Antialiasing);
    bodyValid_ = true;
    p.setPen(Qt::NoPen);
    // The function needs its namespace here because the variable of the same name already hides
    // it.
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
    // The labels' shapes are gathered into one path and filled once, so overlapping parts do not
    // darken the shadow twice.
    QPainterPath shadow;
    for (const Placed& c : placed_) {
        const Label look = labelFor(c.diameter);
        if (!look.shown)
            continue;
        LabelLines l = labelLines(c, look);
        auto addLine = [&](const QRectF& r, const QString& text, const QFont& font) {
            const QFontMetricsF fm(font);
            const double w = fm.horizontalAdvance(text);
            // addText() places text by its baseline, so the ascent is added to the line's top;
            // this sets the shadow under the text that is drawn centred below.
            shadow.addText(QPointF(r.center().x() - w / 2, r.top() + fm.ascent()), font, text);
        };
        addLine(l.name, l.nameText, l.nameFont);
        addLine(l.size, l.sizeText, l.sizeFont);
        if (!l.icon.isEmpty())
            shadow.addRoundedRect(l.icon.adjusted(4, 4, -4, -4), 4, 4);
        // The pointers stay good because placed_ does not change during this method.
        labels.emplace_back(&c, std::move(l));
    }
    if (!shadow.isEmpty()) {
        const qreal third = 1.0 / 3;
        // A 400 × 300 widget gives 133 × 100, plus one pixel each way so that rounding down cuts
        // nothing off. Drawn back at exactly three times its size, 402 × 303, the shadow stays
        // aligned with the labels.
        QImage shade((QSizeF(size()) * third).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        shade.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is drawn from.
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
    // Rendering waits until a paint needs it, so several layouts in a row cost one rendering.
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
        // The stroke is centred on its path, so taking one pen width off the diameter puts its
        // outer edge on the circle's: at 100 with a pen of 2, the path is 98 wide and the stroke
        // ends at radius 50.
        p.drawEllipse(QRectF(c.centre.x() - d / 2, c.centre.y() - d / 2, d, d));
    }
    if (current_ >= 0 && Theme::showsFocusRing(this)) {
        const Placed& c = placed_[size_t(current_)];
        // Four more in diameter and a pen of 2 leave a gap of one pixel between circle and ring.
        const double d = c.diameter + 4;
        QPainterPath ring;
        ring.addEllipse(QRectF(c.centre.x() - d / 2, c.centre.y() - d / 2, d, d));
        Theme::paintFocusRing(p, ring);
    }
}

void BubbleChart::press(int i)
{
    if (i < 0 || i >= int(placed_.size()))
        return;
    const LensNode node = placed_[size_t(i)].node;   // the signal may lead to a new layout
    emit activated(node);
}

void BubbleChart::requestMenu(int i)
{
    if (i < 0 || i >= int(placed_.size()))
        return;
    const LensNode node = placed_[size_t(i)].node;
    // The position is worked out before the signal goes out, so a slot that changes the layout
    // does not affect it.
    emit menuRequested(node, mapToGlobal(placed_[size_t(i)].centre.toPoint()));
}

void BubbleChart::setCurrent(int i)
{
    // Ignoring −1 is what keeps the selection in place when nearest() finds nothing in that
    // direction.
    if (i < 0 || i >= int(placed_.size()) || i == current_)
        return;
    current_ = i;
    update();
    // A new current circle moves no widget focus, so Qt reports nothing by itself; the event tells
    // screen readers which part is focused now.
    if (QAccessible::isActive() && hasFocus())
        if (QAccessibleInterface* c = circle(this, i)) {
            QAccessibleEvent focus(c, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
}

// Expects a unit vector along one axis. Going right from (0, 0), a circle at (100, 0) scores 100
// and one at (60, 30) scores 60 + 2 × 30 = 120, so the first wins although the second is nearer.
// Returns −1 when nothing lies that way.
int BubbleChart::nearest(QPointF direction) const
{
    // The closest circle that lies that way, straying sideways counting double.
    if (current_ < 0)
        return -1;
    const QPointF from = placed_[size_t(current_)].centre;
    int best = -1;
    double bestScore = std::numeric_limits<double>::max();
    for (size_t i = 0; i < placed_.size(); ++i) {
        const QPointF d = placed_[i].centre - from;
        const double along = d.x() * direction.x() + d.y() * direction.y();
        // Circles behind, or level to within half a pixel, do not count as lying in this
        // direction.
        if (int(i) == current_ || along <= 0.5)
            continue;
        const double aside = std::abs(d.x() * direction.y() - d.y() * direction.x());
        const double score = along + 2 * aside;
        // The strict comparison gives a tie to the earlier entry.
        if (score < bestScore) {
            bestScore = score;
            best = int(i);
        }
    }
    return best;
}

void BubbleChart::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const bool menuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier);
    // menuShown_ stops one press of the menu key from opening two menus, since the press may
    // arrive both here and as a context menu event. Another key or a return of focus arms it
    // again.
    if (!menuKey)
        menuShown_ = false;
    // Keys with modifiers go to the base class, except the menu shortcut and the keypad modifier,
    // which arrow and Enter keys on the keypad carry.
    if (current_ < 0 || (!menuKey && e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier)) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (key) {
    case Qt::Key_Left:
        setCurrent(nearest({-1, 0}));
        return;
    case Qt::Key_Right:
        setCurrent(nearest({1, 0}));
        return;
    case Qt::Key_Up:
        setCurrent(nearest({0, -1}));
        return;
    case Qt::Key_Down:
        setCurrent(nearest({0, 1}));
        return;
    case Qt::Key_Home:
        setCurrent(0);
        return;
    case Qt::Key_End:
        setCurrent(int(placed_.size()) - 1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key would otherwise open entry after entry as the chart fills with new contents.
        if (!e->isAutoRepeat())
            press(current_);
        return;
    default:
        break;
    }
    if (menuKey) {
        if (!menuShown_) {
            menuShown_ = true;
            requestMenu(current_);
        }
        return;
    }
    QWidget::keyPressEvent(e);
}

void BubbleChart::focusInEvent(QFocusEvent* e)
{
    menuShown_ = false;
    QWidget::focusInEvent(e);
    update();
}

void BubbleChart::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

// Reports changes only. Moving from one circle straight to another emits an empty value first and
// then the new id, so listeners see the old one end.
void BubbleChart::pointAt(QPointF point)
{
    const Placed* c = circleAt(point);
    // The id is copied before the signals; a slot may replace the layout, and after that c is only
    // tested for null.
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
    // The pointer can leave without a last move outside the circle, so the hover is ended here
    // too.
    if (pointed_) {
        pointed_.reset();
        emit hoverChanged(std::nullopt);
    }
}

void BubbleChart::mousePressEvent(QMouseEvent* e)
{
    // A press of another button cancels a click already begun.
    pressed_.reset();
    if (e->button() != Qt::LeftButton)
        return;
    // The id, not the address, is remembered, so a layout between press and release does no harm.
    if (const Placed* c = circleAt(e->position()))
        pressed_ = c->node.id();
}

void BubbleChart::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    // Takes the id and clears the member in one step, before the signal can lead back into this
    // object.
    const std::string pressed = *std::exchange(pressed_, std::nullopt);
    const Placed* c = circleAt(e->position());
    // Activation needs the release on the same entry as the press, so dragging off a circle
    // cancels the click.
    if (c && c->node.id() == pressed) {
        const LensNode node = c->node;   // the signal may lead to a new layout
        emit activated(node);
    }
}

void BubbleChart::contextMenuEvent(QContextMenuEvent* e)
{
    // The platform's menu key asks at the pointer: the keyboard's circle answers instead, once.
    if (e->reason() == QContextMenuEvent::Keyboard) {
        if (!menuShown_) {
            menuShown_ = true;
            requestMenu(current_);
        }
        return;
    }
    // A right click between the circles opens no menu.
    if (const Placed* c = circleAt(e->pos())) {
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
            // QToolTip hides the tip when the pointer leaves this area. It is the square around
            // the circle, so the corners still count as inside.
            const QRect area(QPoint(int(c->centre.x() - r), int(c->centre.y() - r)), QSize(int(c->diameter), int(c->diameter)));
            ToolTip::show(help->globalPos(), helpText(c->node), this, area);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

} // namespace kelvra
