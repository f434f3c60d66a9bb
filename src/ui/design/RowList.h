#pragma once
// Lists whose rows a delegate paints: RowList is the view (transparent, frameless, scrolled
// by pixels, rows measured again when its width changes) and RowDelegate the base of the
// delegates, which turns clicks on a row's painted buttons into activated() and shows their
// tooltips. A row's own tooltip is its model's Qt::ToolTipRole.

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <vector>

namespace kelvra {

class RowList : public QListView {
    Q_OBJECT
public:
    explicit RowList(QWidget* parent = nullptr);

    // The rectangle of row `row` in viewport coordinates (empty when there is no such row).
    QRect rowRect(int row) const;
    // Space above the first row and below the last, outside the scrolled area.
    void setVerticalPadding(int top, int bottom) { setViewportMargins(0, top, 0, bottom); }

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // A clickable part of a row: `id` is the delegate's own number for it.
    struct Spot {
        int id = 0;
        QRect rect;
        bool enabled = true;
        QString tip;   // shown on hover; empty for none
    };

    explicit RowDelegate(RowList* view);

    // The clickable parts of the row drawn in `rect`.
    virtual std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const = 0;

    // Whether the mouse is held down on this part of this row (drawn at 0.7).
    bool isPressed(const QModelIndex& index, int id) const;
    // The width the rows are laid out for.
    int rowWidth() const;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    // A part was clicked: pressed and released over the same enabled part.
    void activated(const QModelIndex& index, int id);

protected:
    RowList* view() const { return view_; }

private:
    RowList* view_;
    QPersistentModelIndex pressedIndex_;
    int pressedId_ = -1;
};

} // namespace kelvra
