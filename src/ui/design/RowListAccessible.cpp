/*
 * Builds the tree that assistive technology walks for a RowList: the list's children are its rows,
 * and a row's children are the controls its delegate reports. Row and control interfaces both come
 * from made(), keyed by row and position, and hold only the list and those numbers. Names, states
 * and rectangles are worked out again on each call from the model and RowDelegate::spotsOf(), so a
 * place that was valid a moment ago may be gone and has to be checked before it is indexed.
 * Actions are handed back to RowList::press() and requestMenu().
 */
#include "ui/design/RowListAccessible.h"

#include "ui/design/AccessibleParts.h"
#include "ui/design/CheckBox.h"
#include "ui/design/RowList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

namespace kelvra::RowListAccessible {
namespace {

// Row and control rectangles are in viewport coordinates, so the mapping starts at the viewport;
// starting at the list would be off by the margins setVerticalPadding() adds.
QRect globalRect(const RowList* list, const QRect& viewportRect)
{
    return QRect(list->viewport()->mapToGlobal(viewportRect.topLeft()), viewportRect.size());
}

class RowIface;

class ListIface : public QAccessibleWidget {
public:
    explicit ListIface(RowList* list) : QAccessibleWidget(list, QAccessible::List) {}

    RowList* list() const { return static_cast<RowList*>(widget()); }

    int childCount() const override { return list()->model() ? list()->model()->rowCount() : 0; }
    QAccessibleInterface* child(int index) const override { return RowListAccessible::row(list(), index); }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? RowListAccessible::row(list(), index.row()) : nullptr;
    }
    // The current index outlives the loss of focus, hence the hasFocus() test. The current control
    // is preferred; the row itself answers when control() finds none at that position, as in a row
    // without controls.
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = list()->currentIndex();
        if (!list()->hasFocus() || !current.isValid())
            return nullptr;
        if (QAccessibleInterface* c = control(list(), current.row(), list()->currentControl()))
            return c;
        return RowListAccessible::row(list(), current.row());
    }
};

// A row or one of its controls: it names its list and place, and reads everything live.
class Part : public PaintedPart {
public:
    Part(RowList* list, int row) : list_(list), row_(row) {}

    // Checked against the live model: once it shrinks to 5 rows, an interface for row 5 turns
    // invalid.
    bool isValid() const override { return list_ && list_->model() && row_ < list_->model()->rowCount(); }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    void invalidate() override { list_ = nullptr; }

protected:
    // An invalid index yields empty data, so text() of a vanished row comes out empty without a
    // check of its own.
    QModelIndex index() const { return isValid() ? list_->model()->index(row_, 0) : QModelIndex(); }

    // Becomes null when the list is destroyed, so an interface that outlives it reads as invalid
    // instead of following a dangling pointer.
    QPointer<RowList> list_;
    int row_;
};

class ControlIface : public Part, public QAccessibleActionInterface {
public:
    ControlIface(RowList* list, int row, int position) : Part(list, row), position_(position) {}

    bool isValid() const override { return Part::isValid() && position_ < int(spots().size()); }
    QAccessibleInterface* parent() const override { return list_ ? RowListAccessible::row(list_, row_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const auto all = spots();
        if (position_ >= int(all.size()))
            return {};
        // Refers into the local vector: spots() returns a new one on each call, so `all` must stay
        // alive as long as `s` is used.
        const RowDelegate::Spot& s = all[size_t(position_)];
        switch (t) {
        case QAccessible::Name:
            return s.label.isEmpty() ? index().data(Qt::AccessibleTextRole).toString() : s.label;
        case QAccessible::Description:
            // A check box gives its state as both description and value, so its tip is not read
            // here; a button or a switch gives its tip and an empty value.
            return s.kind == RowDelegate::Kind::checkBox ? CheckBox::valueText(s.check) : s.tip;
        case QAccessible::Value:
            return s.kind == RowDelegate::Kind::checkBox ? CheckBox::valueText(s.check) : QString();
        default:
            return {};
        }
    }
    QRect rect() const override
    {
        const auto all = spots();
        return position_ < int(all.size()) ? globalRect(list_, all[size_t(position_)].rect) : QRect();
    }
    QAccessible::Role role() const override
    {
        // Qt names no switch role: a switch reads as a check box that is on or off.
        const auto all = spots();
        if (position_ < int(all.size()) && all[size_t(position_)].kind != RowDelegate::Kind::button)
            return QAccessible::CheckBox;
        return QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        const auto all = spots();
        if (position_ >= int(all.size())) {
            st.invalid = true;
            return st;
        }
        const RowDelegate::Spot& s = all[size_t(position_)];
        st.focusable = true;
        // Matches focusChild(): the list has focus, this row is current and this position is the
        // keyboard's control.
        st.focused = list_->hasFocus() && list_->currentIndex().row() == row_ && list_->currentControl() == position_;
        st.disabled = !s.enabled;
        st.busy = s.busy;
        if (s.kind != RowDelegate::Kind::button) {
            st.checkable = true;
            // A mixed box reports checked false and checkStateMixed true, so the two are never set
            // together.
            st.checked = s.check == CheckState::on;
            st.checkStateMixed = s.check == CheckState::mixed;
        }
        // A control that is partly scrolled out still intersects the viewport and counts as on
        // screen.
        if (!list_->viewport()->rect().intersects(s.rect))
            st.offscreen = true;
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base, so its address differs from
        // `this`, and the caller reads the void pointer as that base.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        const auto all = spots();
        if (position_ >= int(all.size()))
            return {};
        QStringList names;
        // A disabled control offers neither toggle nor press, but keeps the menu action below if
        // it has one: a disabled button with a menu lists just that.
        if (all[size_t(position_)].enabled)
            names = role() == QAccessible::CheckBox ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
        if (all[size_t(position_)].menu)
            names << showMenuAction();
        return names;
    }
    void doAction(const QString& name) override
    {
        // Turns away unknown names and actions the control does not offer now. The list of names
        // is empty once the row or the list is gone, so list_ is not null past this point.
        if (!actionNames().contains(name))
            return;
        if (name == showMenuAction()) {
            list_->requestMenu(row_);
            return;
        }
        if (RowList* list = list_) {
            const int row = row_, position = position_;
            list->press(row, position);   // may drop this interface: nothing of it is used after
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::vector<RowDelegate::Spot> spots() const
    {
        if (!Part::isValid() || !list_->rowDelegate())
            return {};
        return list_->rowDelegate()->spotsOf(row_);
    }

    int position_;
};

class RowIface : public Part {
public:
    using Part::Part;

    int row() const { return row_; }
    const RowList* list() const { return list_; }

    QAccessibleInterface* parent() const override { return list_ ? QAccessible::queryAccessibleInterface(list_) : nullptr; }
    int childCount() const override
    {
        return isValid() && list_->rowDelegate() ? int(list_->rowDelegate()->spotsOf(row_).size()) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        return list_ && index >= 0 && index < childCount() ? control(list_, row_, index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares addresses, which relies on control() returning the same interface for the same
        // row and position.
        for (int i = 0; i < childCount(); ++i)
            if (control(list_, row_, i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Both the point and c->rect() are in screen coordinates. A point between the controls
        // gives null, which leaves the row itself as the hit.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = control(list_, row_, i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return index().data(Qt::DisplayRole).toString();
        if (t == QAccessible::Description)
            return index().data(Qt::ToolTipRole).toString();
        return {};
    }
    QRect rect() const override { return isValid() ? globalRect(list_, list_->rowRect(row_)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.focusable = true;
        // A row with controls never claims focus, because there the focus belongs to one of them;
        // `active` still marks it as the current row.
        st.focused = list_->hasFocus() && list_->currentIndex().row() == row_ && childCount() == 0;
        st.active = list_->currentIndex().row() == row_;
        if (!list_->viewport()->rect().intersects(list_->rowRect(row_)))
            st.offscreen = true;
        return st;
    }
};

int ListIface::indexOfChild(const QAccessibleInterface* child) const
{
    // The cast fails for null and for controls, whose parent is a row and not the list; rows of
    // another list are turned away as well.
    if (const auto* r = dynamic_cast<const RowIface*>(child); r && r->list() == list())
        return r->row();
    return -1;
}

QAccessibleInterface* made(RowList* list, int row, int position)
{
    if (!list || !list->model() || row < 0 || row >= list->model()->rowCount())
        return nullptr;
    // Position -1 stands for the row itself: row 2 has the key {2, -1} and its first control {2,
    // 0}. The lambda captures by reference, so it must not be kept beyond this call.
    return AccessibleParts::part(list, {row, position}, [&]() -> PaintedPart* {
        if (position < 0)
            return new RowIface(list, row);
        return new ControlIface(list, row, position);
    });
}

} // namespace

void install() { AccessibleParts::provide<RowList, ListIface>(); }

QAccessibleInterface* row(RowList* list, int row) { return made(list, row, -1); }

QAccessibleInterface* control(RowList* list, int row, int position)
{
    // made() checks the row but not the upper bound of the position, so controls have to be
    // fetched through here. With two controls, 0 and 1 pass and 2 gives null; -1 is refused too,
    // or it would return the row.
    if (!list || !list->rowDelegate() || position < 0 || position >= int(list->rowDelegate()->spotsOf(row).size()))
        return nullptr;
    return made(list, row, position);
}

void forget(RowList* list) { AccessibleParts::forget(list); }

} // namespace kelvra::RowListAccessible
