/*
 * A list view whose rows hold several controls that are painted, not real widgets. The delegate's
 * spots() describes a row's controls as rectangles with an id, an enabled flag and a tip, and
 * painting the focus ring, clicks, keys and tooltips all work from that description. Mouse events
 * reach RowDelegate::editorEvent(), keys reach RowList::press(), and both end in activate(), which
 * emits activated(). currentControl_ is a position in the current row's spots, shared by mouse and
 * keyboard. Accessible objects are dropped whenever rows change places.
 */
#include "ui/design/RowList.h"

#include "ui/design/RowListAccessible.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace kelvra {

RowList::RowList(QWidget* parent) : QListView(parent)
{
    RowListAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Rows are never selected; the current index alone marks where the keyboard is.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(12);
    verticalScrollBar()->setStyleSheet(Theme::scrollBarStyle());
}

RowList::~RowList() { RowListAccessible::forget(this); }

// In viewport coordinates. A null rectangle stands for no such row, and requestMenu() and
// spotsOf() test for it.
QRect RowList::rowRect(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return {};
    return visualRect(model()->index(row, 0));
}

void RowList::setModel(QAbstractItemModel* newModel)
{
    if (newModel == model())
        return;
    // The connections to the old model go first; otherwise its changes would keep discarding the
    // accessible rows of the new one.
    for (const auto& c : modelConnections_)
        disconnect(c);
    modelConnections_.clear();
    RowListAccessible::forget(this);
    QListView::setModel(newModel);
    if (!newModel)
        return;
    // Accessible rows name their place: a change of places makes them anew.
    auto forget = [this] { RowListAccessible::forget(this); };
    modelConnections_ = {connect(newModel, &QAbstractItemModel::modelReset, this, forget),
                         connect(newModel, &QAbstractItemModel::layoutChanged, this, forget),
                         connect(newModel, &QAbstractItemModel::rowsInserted, this, forget),
                         connect(newModel, &QAbstractItemModel::rowsRemoved, this, forget),
                         connect(newModel, &QAbstractItemModel::rowsMoved, this, forget)};
}

// Null when another kind of delegate is set, so callers check before using it.
RowDelegate* RowList::rowDelegate() const { return qobject_cast<RowDelegate*>(itemDelegate()); }

int RowList::controlCount(int row) const
{
    const RowDelegate* d = rowDelegate();
    return d ? int(d->spotsOf(row).size()) : 0;
}

// Stops at both ends instead of wrapping: in a row with three controls, 3 becomes 2 and -1 becomes
// 0. Without a current row or controls the position is 0. An unchanged position causes neither a
// repaint nor an announcement.
void RowList::setCurrentControl(int position)
{
    const int count = currentIndex().isValid() ? controlCount(currentIndex().row()) : 0;
    const int clamped = std::clamp(position, 0, std::max(0, count - 1));
    if (clamped == currentControl_)
        return;
    currentControl_ = clamped;
    viewport()->update();
    announceFocus();
}

// Takes a position among the spots, not a spot id. Returns false when there is nothing to press:
// no such row or position, or a disabled control.
bool RowList::press(int row, int position)
{
    RowDelegate* d = rowDelegate();
    if (!d || !model() || row < 0 || row >= model()->rowCount())
        return false;
    const auto spots = d->spotsOf(row);
    if (position < 0 || position >= int(spots.size()) || !spots[size_t(position)].enabled)
        return false;
    d->activate(model()->index(row, 0), spots[size_t(position)].id);   // may change or drop the row
    return true;
}

void RowList::requestMenu(int row)
{
    const QRect r = rowRect(row);
    if (r.isNull())
        return;
    const QPoint at = r.center();
    // Imitates a context-menu key event at the row's centre, so whatever handles menus for the
    // list finds this row under the event's position.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport(), &menu);
}

void RowList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Wrapped texts change height with the width.
    scheduleDelayedItemsLayout();
}

void RowList::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    const int key = event->key();
    // F10 counts only with Shift alone held.
    const bool menuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    // menuShown_ lets one press of the menu key open one menu, though the key event and the
    // platform's own menu request may both arrive. Any other key, or regaining focus, arms it
    // again.
    if (!menuKey)
        menuShown_ = false;
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Left:
            setCurrentControl(currentControl_ - 1);
            return;
        case Qt::Key_Right:
            setCurrentControl(currentControl_ + 1);
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key is swallowed without pressing again, so keeping Space down cannot fire a
            // control repeatedly.
            if (!event->isAutoRepeat())
                press(current.row(), currentControl_);
            return;
        default:
            break;
        }
    }
    if (menuKey) {
        if (current.isValid() && !menuShown_) {
            // Set before requestMenu(), so a request that comes back through event() during the
            // call is not answered a second time.
            menuShown_ = true;
            requestMenu(current.row());
        }
        return;
    }
    QListView::keyPressEvent(event);
}

bool RowList::event(QEvent* event)
{
    // The platform turns the menu key into a menu request at the pointer: the list answers
    // for its current row instead, once.
    if (event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        if (currentIndex().isValid() && !menuShown_) {
            menuShown_ = true;
            requestMenu(currentIndex().row());
        }
        // Keyboard requests end here even without a current row; those from the mouse go on to the
        // base class.
        return true;
    }
    return QListView::event(event);
}

void RowList::focusInEvent(QFocusEvent* event)
{
    menuShown_ = false;
    QListView::focusInEvent(event);
    viewport()->update();
}

void RowList::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

// The control position is clamped to the new row: from position 2, moving to a row with two
// controls gives 1, and moving back leaves it at 1.
void RowList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // Keep the place among the controls where the new row has as many.
    currentControl_ = current.isValid() ? std::clamp(currentControl_, 0, std::max(0, controlCount(current.row()) - 1)) : 0;
    viewport()->update();
    announceFocus();
}

void RowList::announceFocus()
{
    // The controls are not widgets and get no focus events of their own, so assistive tools must
    // be told explicitly. Nothing is sent while none is active or the list lacks focus.
    if (!QAccessible::isActive() || !hasFocus() || !currentIndex().isValid())
        return;
    if (QAccessibleInterface* control = RowListAccessible::control(this, currentIndex().row(), currentControl_)) {
        QAccessibleEvent focus(control, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void RowList::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!Theme::showsFocusRing(this) || !currentIndex().isValid())
        return;
    const QRect row = visualRect(currentIndex());
    // Used as it is only when the delegate is not a RowDelegate.
    QRect ring = row.adjusted(1, 1, -1, -1);
    if (const RowDelegate* d = rowDelegate()) {
        // For a row of 300 × 40 at the origin and a control of 40 × 20 at (250, 10), the ring is
        // 44 × 24 at (248, 8). A control that fills the row is cut back to the row's inset.
        const auto spots = d->spots(row, currentIndex());
        // Around the control, inside the row (a control may be the whole row).
        if (currentControl_ < int(spots.size()))
            ring = spots[size_t(currentControl_)].rect.adjusted(-2, -2, 2, 2) & row.adjusted(1, 1, -1, -1);
        else
            ring = d->ringRect(row, currentIndex());
    }
    QPainter p(viewport());
    QPainterPath shape;
    // Half the height makes a low ring fully round, and 10 is the limit: a height of 16 gives 8, a
    // height of 40 gives 10.
    const qreal radius = std::min(ring.height() / 2.0, 10.0);
    shape.addRoundedRect(QRectF(ring).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    Theme::paintFocusRing(p, shape);
}

// ---- delegate

RowDelegate::RowDelegate(RowList* view) : QStyledItemDelegate(view), view_(view) {}

int RowDelegate::rowWidth() const
{
    // The viewport's width, which leaves out the vertical scroll bar when that takes up space.
    return view_->viewport()->width();
}

std::vector<RowDelegate::Spot> RowDelegate::spotsOf(int row) const
{
    // The geometry comes from the view's current layout; a row without a rectangle has no spots,
    // and so counts no controls.
    const QRect r = view_->rowRect(row);
    if (r.isNull())
        return {};
    return spots(r, view_->model()->index(row, 0));
}

QRect RowDelegate::ringRect(const QRect& rect, const QModelIndex&) const
{
    return rect.adjusted(1, 1, -1, -1);
}

bool RowDelegate::isPressed(const QModelIndex& index, int id) const
{
    // pressedIndex_ is persistent: it follows its row when others are inserted or removed, and
    // turns invalid when the row itself goes, so nothing matches then.
    return pressedId_ == id && pressedIndex_.isValid() && pressedIndex_ == index;
}

void RowDelegate::activate(const QModelIndex& index, int id)
{
    Q_EMIT activated(index, id);
}

// A click needs press and release on the same control of the same row. The press is remembered
// here and the release compared with it; dragging off a control before releasing cancels it.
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
    // -1 means no control was hit, so spot ids must not be negative.
    int hit = -1;
    int position = -1;
    const auto all = spots(option.rect, index);
    // The loop runs to the end, so where enabled spots overlap the last one wins: a button listed
    // after a spot covering the whole row gets the click.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].enabled && all[i].rect.contains(at)) {
            hit = all[i].id;
            position = int(i);
        }
    // In a quick second click Qt sends a double-click event in place of the press; treating it as
    // a press lets that click fire too.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        pressedIndex_ = index;
        pressedId_ = hit;
        // The keyboard goes on from where the mouse was.
        if (position >= 0) {
            // Set before the index, because setCurrentIndex() may run currentChanged(), which
            // clamps and announces the position it finds.
            view_->currentControl_ = position;
            view_->setCurrentIndex(index);
        }
        view_->viewport()->update();
        return hit >= 0;
    }
    // Decided before the pressed state is cleared, since isPressed() reads it. The state is
    // cleared before activate(), whose receivers may change the model.
    const bool fire = hit >= 0 && isPressed(index, hit);
    pressedIndex_ = QPersistentModelIndex();
    pressedId_ = -1;
    view_->viewport()->update();
    if (fire)
        activate(index, hit);   // may change or drop the row: nothing of it is used after
    return fire;
}

// Unlike a click, a tip comes from the first spot under the pointer that has one, and disabled
// spots count too.
bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A part with a tip of its own shows it; elsewhere the row's tooltip, if it has one. Both
    // come from outside (names, paths) and never read as rich text.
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
