#pragma once
// The one list of the screens: RowList is the view (transparent, frameless, scrolled by
// pixels, rows measured again when its width changes, one scroll-bar style) and RowDelegate
// the base of the delegates that paint its rows and the controls in them. A control is a
// painted part of a row (a button, a check box or a switch) that the mouse clicks, the
// keyboard reaches and assistive technology reads and presses (RowListAccessible).
//
// Keyboard: the list takes focus; Up/Down/Home/End/PageUp/PageDown move the current row,
// Left/Right the current control within it, Space and Return press it, the menu key (or
// Shift+F10) asks for the row's context menu. A focus ring shows the current control while
// the list has focus (Theme::showsFocusRing). A row's own tooltip is its model's
// Qt::ToolTipRole; a control's tooltip its Control::tip. Main thread only.

#include "models/CheckState.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <vector>

namespace kelvra {

class RowDelegate;

class RowList : public QListView {
    Q_OBJECT
public:
    explicit RowList(QWidget* parent = nullptr);
    ~RowList() override;

    // The rectangle of row `row` in viewport coordinates (empty when there is no such row).
    QRect rowRect(int row) const;
    // Space above the first row and below the last, outside the scrolled area.
    void setVerticalPadding(int top, int bottom) { setViewportMargins(0, top, 0, bottom); }

    RowDelegate* rowDelegate() const;
    // The keyboard's control in the current row (its position among the row's controls).
    int currentControl() const { return currentControl_; }
    void setCurrentControl(int position);
    // Presses control `position` of `row` as a click would; false when it is absent or disabled.
    bool press(int row, int position);
    // Asks for the row's context menu as the menu key does (a keyboard QContextMenuEvent at
    // the row's centre, sent to the viewport).
    void requestMenu(int row);

    void setModel(QAbstractItemModel* model) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class RowDelegate;
    void announceFocus();
    int controlCount(int row) const;

    int currentControl_ = 0;
    std::vector<QMetaObject::Connection> modelConnections_;
    bool menuShown_ = false;   // a keyboard menu is open: the platform may send its own too
};

class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // What assistive technology calls a control.
    enum class Kind { button, checkBox, toggle };

    // A pressable part of a row: `id` is the delegate's own number for it.
    struct Spot {
        int id = 0;
        QRect rect;
        bool enabled = true;
        QString tip;         // shown on hover, as plain text; empty for none
        QString label = {};  // its accessible name; empty: the row's Qt::AccessibleTextRole
        Kind kind = Kind::button;
        CheckState check = CheckState::off;   // of a check box or a switch
        bool busy = false;                    // its work is running
        bool menu = false;                    // the row's context menu is the control's
    };

    explicit RowDelegate(RowList* view);

    // The pressable parts of the row drawn in `rect`, in keyboard order (left to right).
    virtual std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const = 0;
    // The same for the row as the list shows it now.
    std::vector<Spot> spotsOf(int row) const;
    // Where the focus ring goes round a row without controls drawn in `rect` (the row less a
    // point on each side unless the delegate says otherwise).
    virtual QRect ringRect(const QRect& rect, const QModelIndex& index) const;

    // Whether the mouse is held down on this part of this row (drawn at 0.7).
    bool isPressed(const QModelIndex& index, int id) const;
    // The width the rows are laid out for.
    int rowWidth() const;
    // Emits activated() for this part of this row, as a click on it does.
    void activate(const QModelIndex& index, int id);

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    // A part was pressed: by the mouse (pressed and released over the same enabled part), the
    // keyboard or assistive technology.
    void activated(const QModelIndex& index, int id);

protected:
    RowList* view() const { return view_; }

private:
    RowList* view_;
    QPersistentModelIndex pressedIndex_;
    int pressedId_ = -1;
};

} // namespace kelvra
