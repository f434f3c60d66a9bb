/*
 * Paints and tracks the rows of one folder listing and turns pointer and key input into signals
 * about entries. setNodes fills a ListAdapter, which the base list shows through LensRowDelegate;
 * the delegate reads the row and the lit entry back from the list at each paint. Pointer moves,
 * scrolling and new rows lead to pointAt, which compares the row under the pointer with pointed_
 * and emits hoverChanged only on a difference. The highlight comes the other way, through
 * setHovered, so a row under the pointer stays unlit until its path is passed back.
 */
#include "ui/lens/LensList.h"

#include "engine/FS.h"
#include "models/ByteSize.h"
#include "ui/design/Icons.h"
#include "ui/design/Theme.h"
#include "ui/lens/BubbleChart.h"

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

constexpr int kPitch = LensList::kRowHeight + LensList::kRowGap;

// A row: icon, name, at least 4 of space, size, chevron; 10 apart, padded 12 left and right,
// lit while the shared hover names its entry.
class LensRowDelegate : public RowDelegate {
public:
    explicit LensRowDelegate(LensList* list) : RowDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The last row has no gap below it: it is 36 high where the others are 37, so nothing is
        // added to the bottom padding. This is why the constructor turns uniform item sizes off.
        const bool last = index.row() == index.model()->rowCount() - 1;
        return {rowWidth(), LensList::kRowHeight + (last ? 0 : LensList::kRowGap)};
    }

    // The whole row is the button; its menu is the entry's.
    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        // The button leaves out the gap pixel below the row, in line with LensList::rowRect.
        Spot row{0, QRect(rect.topLeft(), QSize(rect.width(), LensList::kRowHeight)), true, {},
                 index.data(Qt::AccessibleTextRole).toString()};
        row.menu = true;
        return {row};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const LensNode& node = list_->rows()[size_t(index.row())];
        const QRect r(option.rect.topLeft(), QSize(option.rect.width(), LensList::kRowHeight));
        const QFont nameFont = Theme::font(13);
        const QFont sizeFont = Theme::font(12.5);
        const QFontMetricsF nm(nameFont), sm(sizeFont);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Compared by id, not by row number, so the highlight stays with its entry when the rows
        // are replaced.
        if (list_->hovered() && *list_->hovered() == node.id())
            p->fillRect(r, Theme::white(0.14));
        const QRectF inner = QRectF(r).adjusted(12, 6, -12, -6);
        const double mid = inner.center().y();
        LensList::iconFor(node).paint(p, QRect(int(inner.left()), int(mid - 12), 24, 24));
        const QString sizeText = byteSizeText(node.size);
        const double sizeW = sm.horizontalAdvance(sizeText);
        const double chevronW = 10;
        const QRectF chevron(inner.right() - chevronW, inner.top(), chevronW, inner.height());
        const QRectF sizeBox(chevron.left() - 10 - sizeW, inner.top(), sizeW, inner.height());
        const double nameLeft = inner.left() + 24 + 10;
        // In a row 300 wide with a size text of 50, the chevron starts at 278, the size at 218 and
        // the name runs from 46 to 194, so it is elided at 148. In a very narrow row the
        // difference turns negative, hence the clamps to 0 below.
        const double nameRight = sizeBox.left() - 10 - 4 - 10;   // the flexible space between, at least 4
        const QString name = nm.elidedText(kelvra::displayText(node.url.filename()), Qt::ElideMiddle,
                                           std::max(0.0, nameRight - nameLeft));
        p->setFont(nameFont);
        p->setPen(Qt::white);
        p->drawText(QRectF(nameLeft, inner.top(), std::max(0.0, nameRight - nameLeft), inner.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, name);
        p->setFont(sizeFont);
        p->setPen(Theme::white(0.8));
        p->drawText(sizeBox, Qt::AlignRight | Qt::AlignVCenter, sizeText);
        // The chevron's 10 pixels are set aside for files too, so sizes end at the same right edge
        // in every row.
        if (node.isFolder)
            Icons::paint(*p, chevron, QStringLiteral("chevron.right"), 10, Theme::white(0.5));
        p->restore();
    }

private:
    LensList* list_;
};

} // namespace

QIcon LensList::iconFor(const LensNode& node)
{
    // Main thread only; never destroyed, so no icon outlives the application object.
    static auto& icons = *new QHash<QString, QIcon>;
    const QString name = displayText(node.url.filename());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Photo.JPG" gives ".jpg" and "a.tar.gz" gives ".gz"; "README" and ".bashrc" give the empty
    // kind, as a leading dot starts no extension. A file's kind is empty or starts with a dot, so
    // it never collides with the folders' "/".
    const QString kind = node.isFolder ? QStringLiteral("/") : dot > 0 ? name.mid(dot).toLower() : QString();
    auto it = icons.find(kind);
    // The first entry met of a kind decides the icon for all later ones of that kind.
    if (it == icons.end())
        it = icons.insert(kind, QFileIconProvider().icon(QFileInfo(QFile::decodeName(node.url.c_str()))));
    return *it;
}

LensList::LensList(QWidget* parent)
    : RowList(parent), rows_(new ListAdapter<LensNode>(
                           [](const LensNode& node, int role) -> QVariant {
                               if (role == Qt::DisplayRole)
                                   return displayText(node.url.filename());
                               if (role == Qt::AccessibleTextRole)
                                   return BubbleChart::accessibleText(node);
                               return {};
                           },
                           this))
{
    setUniformItemSizes(false);
    setVerticalPadding(kPadding, kPadding);
    verticalScrollBar()->setSingleStep(kPitch);
    setModel(rows_);
    auto* delegate = new LensRowDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &RowDelegate::activated, this, [this](const QModelIndex& index, int) {
        const LensNode node = rows_->row(index.row());   // the signal may replace the rows
        emit activated(node);
    });
}

const std::vector<LensNode>& LensList::rows() const { return rows_->rows(); }

void LensList::setNodes(const std::vector<LensNode>& nodes)
{
    rows_->setRows({nodes.begin(), nodes.begin() + std::ptrdiff_t(std::min(nodes.size(), kMaxRows))});
    // The old number belongs to the old rows. Without the reset, a pointer resting on row 3 would
    // find row 3 unchanged and the new entry there would never be reported.
    pointed_ = -1;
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

int LensList::rowAt(QPoint pos) const
{
    const QModelIndex index = indexAt(pos);
    // A row's item includes its gap pixel; the second test turns that pixel into -1, so it neither
    // hovers nor opens a menu.
    if (!index.isValid() || !rowRect(index.row()).contains(pos))
        return -1;
    return index.row();
}

QRect LensList::rowRect(int row) const
{
    const QRect r = RowList::rowRect(row);
    // A null rectangle is passed on as it is: given a height of 36 it would no longer test as
    // null.
    return r.isNull() ? r : QRect(r.topLeft(), QSize(r.width(), kRowHeight));
}

void LensList::scrollContentsBy(int dx, int dy)
{
    RowList::scrollContentsBy(dx, dy);
    // Scrolling moves rows under a still pointer without any mouse move, so the row is looked up
    // again.
    if (underMouse())
        pointAt(viewport()->mapFromGlobal(QCursor::pos()));
}

void LensList::pointAt(QPoint pos)
{
    const int row = rowAt(pos);
    if (row == pointed_)
        return;
    // Going from row 3 to row 4 emits nullopt and then the id of row 4. pointed_ is cleared before
    // the signal, so a slot that leads back here does not report the same leave twice.
    if (pointed_ >= 0) {
        pointed_ = -1;
        emit hoverChanged(std::nullopt);
    }
    pointed_ = row;
    if (row >= 0)
        emit hoverChanged(rows()[size_t(row)].id());
}

void LensList::mouseMoveEvent(QMouseEvent* e)
{
    RowList::mouseMoveEvent(e);
    pointAt(e->position().toPoint());
}

bool LensList::viewportEvent(QEvent* e)
{
    // The pointer leaves the viewport, not the list itself, when it moves onto the scroll bar. If
    // the list gets its own leave event as well, pointed_ is already -1 and nothing is emitted
    // again.
    if (e->type() == QEvent::Leave)
        leaveEvent(e);
    return RowList::viewportEvent(e);
}

void LensList::leaveEvent(QEvent*)
{
    if (pointed_ >= 0) {
        pointed_ = -1;
        emit hoverChanged(std::nullopt);
    }
}

void LensList::contextMenuEvent(QContextMenuEvent* e)
{
    const int row = rowAt(e->pos());   // viewport coordinates: the viewport passes it on
    if (row < 0)
        return;
    // A copy, because a slot may replace the rows while the signal still refers to the entry.
    const LensNode node = rows()[size_t(row)];
    emit menuRequested(node, e->globalPos());
}

} // namespace kelvra
