#include "ui/design/RowList.h"

#include "ui/design/ToolTip.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace kelvra {

RowList::RowList(QWidget* parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(12);
    // A thin light indicator on the dark backdrops instead of the style's grey trough.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,70); border-radius: 3px; min-height: 24px;"
        " margin: 0 1px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

QRect RowList::rowRect(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return {};
    return visualRect(model()->index(row, 0));
}

void RowList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Wrapped texts change height with the width.
    scheduleDelayedItemsLayout();
}

RowDelegate::RowDelegate(RowList* view) : QStyledItemDelegate(view), view_(view) {}

int RowDelegate::rowWidth() const
{
    return view_->viewport()->width();
}

bool RowDelegate::isPressed(const QModelIndex& index, int id) const
{
    return pressedId_ == id && pressedIndex_.isValid() && pressedIndex_ == index;
}

bool RowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    int hit = -1;
    for (const Spot& s : spots(option.rect, index))
        if (s.enabled && s.rect.contains(at))
            hit = s.id;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        pressedIndex_ = index;
        pressedId_ = hit;
        view_->viewport()->update();
        return hit >= 0;
    }
    const bool fire = hit >= 0 && isPressed(index, hit);
    pressedIndex_ = QPersistentModelIndex();
    pressedId_ = -1;
    view_->viewport()->update();
    if (fire)
        Q_EMIT activated(index, hit);   // may change or drop the row: nothing of it is used after
    return fire;
}

bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index)
{
    // A part with a tip of its own shows it; elsewhere the row's tooltip, if it has one.
    if (event->type() == QEvent::ToolTip)
        for (const Spot& s : spots(option.rect, index))
            if (s.rect.contains(event->pos()) && !s.tip.isEmpty()) {
                ToolTip::show(event->globalPos(), s.tip, view->viewport(), s.rect);
                return true;
            }
    if (ToolTip::showRowTip(event, view, index, option.rect))
        return true;
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace kelvra
