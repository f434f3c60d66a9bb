/*
 * Paints folder entries as rows in a scrolling viewport and turns mouse input into signals.
 * setNodes() replaces rows_; rowRect() and rowAt() then convert between row numbers and viewport
 * points with the same pitch and scroll value, so drawing and hit-testing agree. pointed_ and
 * pressed_ are indexes into rows_ and are reset whenever it is replaced. The highlight is separate
 * state: moving the pointer just emits hoverChanged(), and a row lights up when setHovered() has
 * been given its id.
 */
#include "ui/screens/LensList.h"

#include "engine/FS.h"
#include "models/ByteSize.h"
#include "ui/design/Icons.h"
#include "ui/design/Theme.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace kelvra {
namespace {
// From the top of one row to the top of the next: 36 + 1 = 37.
constexpr int kPitch = LensList::kRowHeight + LensList::kRowGap;
}

QIcon LensList::iconFor(const LensNode& node)
{
    // Main thread only; never destroyed, so no icon outlives the application object.
    static auto& icons = *new QHash<QString, QIcon>;
    const QString name = displayText(node.url.filename());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.TXT" gives ".txt", while "README" and ".profile" (dot at 0) share the empty kind. "/"
    // cannot clash with a file's kind, which is empty or starts with a dot.
    const QString kind = node.isFolder ? QStringLiteral("/") : dot > 0 ? name.mid(dot).toLower() : QString();
    auto it = icons.find(kind);
    // The first entry met of a kind supplies the icon for all later ones of that kind.
    if (it == icons.end())
        it = icons.insert(kind, QFileIconProvider().icon(QFileInfo(QFile::decodeName(node.url.c_str()))));
    return *it;
}

LensList::LensList(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // Without tracking, moves arrive only while a button is held and hovering would go unnoticed.
    viewport()->setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    verticalScrollBar()->setStyleSheet(Theme::scrollBarStyle());
    verticalScrollBar()->setSingleStep(kPitch);
}

void LensList::setNodes(const std::vector<LensNode>& nodes)
{
    // The rows and both indexes must be replaced before updateScrollRange(): a shorter range can
    // move the scroll value, which calls scrollContentsBy() and from there pointAt() on the new
    // rows.
    rows_.assign(nodes.begin(), nodes.begin() + std::min(nodes.size(), kMaxRows));
    pointed_ = -1;
    pressed_ = -1;
    updateScrollRange();
    viewport()->update();
    if (underMouse())
        pointAt(viewport()->mapFromGlobal(QCursor::pos()));
}

void LensList::setHovered(std::optional<std::string> path)
{
    if (hovered_ == path)
        return;
    hovered_ = std::move(path);
    viewport()->update();
}

void LensList::updateScrollRange()
{
    // The last row has no gap below it: 3 rows take 16 + 3 * 37 - 1 = 126, so a viewport 100 high
    // scrolls from 0 to 26. No rows means no padding either.
    const int content = rows_.empty() ? 0 : 2 * kPadding + int(rows_.size()) * kPitch - kRowGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

QRect LensList::rowRect(int row) const
{
    return QRect(0, kPadding + row * kPitch - verticalScrollBar()->value(), viewport()->width(), kRowHeight);
}

int LensList::rowAt(QPoint pos) const
{
    const int y = pos.y() + verticalScrollBar()->value() - kPadding;
    if (y < 0 || pos.x() < 0 || pos.x() >= viewport()->width())
        return -1;
    const int row = y / kPitch;
    // The gap belongs to no row. Unscrolled, y = 44 gives 36, which is row 0 with remainder 36, so
    // -1; y = 45 gives 37, the top of row 1.
    if (row >= int(rows_.size()) || y % kPitch >= kRowHeight)
        return -1;
    return row;
}

void LensList::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRange();
}

void LensList::scrollContentsBy(int, int)
{
    viewport()->update();
    // The rows move under a pointer that stands still, so no mouse event would report the new row.
    if (underMouse())
        pointAt(viewport()->mapFromGlobal(QCursor::pos()));
}

void LensList::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const QFont nameFont = Theme::font(13);
    const QFont sizeFont = Theme::font(12.5);
    const QFontMetricsF nm(nameFont), sm(sizeFont);
    const QRect exposed = e->rect();
    // Starts at the first row that can be in view: scrolled by 100 with the top exposed, (0 + 100
    // - 8) / 37 = 2, and row 2 spans -18 to 17.
    const int first = std::max(0, (exposed.top() + verticalScrollBar()->value() - kPadding) / kPitch);
    for (int i = first; i < int(rows_.size()); ++i) {
        const QRect r = rowRect(i);
        if (r.top() > exposed.bottom())
            break;
        const LensNode& node = rows_[size_t(i)];
        if (hovered_ && *hovered_ == node.id())
            p.fillRect(r, Theme::white(0.14));
        // icon, name, at least 4 of space, size, chevron; 10 apart, padded 12 left and right.
        const QRectF inner = QRectF(r).adjusted(12, 6, -12, -6);
        const double mid = inner.center().y();
        iconFor(node).paint(&p, QRect(int(inner.left()), int(mid - 12), 24, 24));
        const QString sizeText = byteSizeText(node.size);
        const double sizeW = sm.horizontalAdvance(sizeText);
        const double chevronW = 10;
        const double right = inner.right();
        // The chevron's place is kept for files too, so the sizes line up in one column.
        const QRectF chevron(right - chevronW, inner.top(), chevronW, inner.height());
        const QRectF sizeBox(chevron.left() - 10 - sizeW, inner.top(), sizeW, inner.height());
        const double nameLeft = inner.left() + 24 + 10;
        // In a row 400 wide with a size text of 50, the chevron starts at 378, the size at 318 and
        // the name runs from 46 to 294. A very narrow row makes this negative, hence the clamps to
        // 0 below.
        const double nameRight = sizeBox.left() - 10 - 4 - 10;   // the flexible space between, at least 4
        const QString name = nm.elidedText(displayText(node.url.filename()), Qt::ElideMiddle,
                                           std::max(0.0, nameRight - nameLeft));
        p.setFont(nameFont);
        p.setPen(Qt::white);
        p.drawText(QRectF(nameLeft, inner.top(), std::max(0.0, nameRight - nameLeft), inner.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setFont(sizeFont);
        p.setPen(Theme::white(0.8));
        p.drawText(sizeBox, Qt::AlignRight | Qt::AlignVCenter, sizeText);
        if (node.isFolder)
            Icons::paint(p, chevron, QStringLiteral("chevron.right"), 10, Theme::white(0.5));
    }
}

void LensList::pointAt(QPoint pos)
{
    const int row = rowAt(pos);
    if (row == pointed_)
        return;
    // Going from row 2 to row 5 reports "nothing" first and then row 5's id. pointed_ is updated
    // before each signal, so a receiver that calls back in finds the current state.
    if (pointed_ >= 0) {
        pointed_ = -1;
        emit hoverChanged(std::nullopt);
    }
    pointed_ = row;
    if (row >= 0)
        emit hoverChanged(rows_[size_t(row)].id());
}

void LensList::mouseMoveEvent(QMouseEvent* e)
{
    pointAt(e->position().toPoint());
}

bool LensList::viewportEvent(QEvent* e)
{
    // The pointer leaves the viewport, not this widget, and the base class does not pass that
    // event on to leaveEvent().
    if (e->type() == QEvent::Leave)
        leaveEvent(e);
    return QAbstractScrollArea::viewportEvent(e);
}

void LensList::leaveEvent(QEvent*)
{
    if (pointed_ >= 0) {
        pointed_ = -1;
        emit hoverChanged(std::nullopt);
    }
}

void LensList::mousePressEvent(QMouseEvent* e)
{
    // A press with another button also clears a left press in progress.
    pressed_ = e->button() == Qt::LeftButton ? rowAt(e->position().toPoint()) : -1;
}

void LensList::mouseReleaseEvent(QMouseEvent* e)
{
    // Cleared on release of whichever button. A click counts when press and release hit the same
    // row; setNodes() in between resets pressed_, so a press on an old row cannot activate a new
    // one.
    const int pressed = std::exchange(pressed_, -1);
    if (e->button() != Qt::LeftButton || pressed < 0 || rowAt(e->position().toPoint()) != pressed)
        return;
    const LensNode node = rows_[size_t(pressed)];   // the signal may replace the rows
    emit activated(node);
}

void LensList::contextMenuEvent(QContextMenuEvent* e)
{
    const int row = rowAt(e->pos());   // viewport coordinates: the viewport passes it on
    if (row < 0)
        return;
    // Copied for the same reason as in mouseReleaseEvent().
    const LensNode node = rows_[size_t(row)];
    emit menuRequested(node, e->globalPos());
}

} // namespace kelvra
