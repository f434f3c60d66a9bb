#pragma once
// The middle of a scanning module's results: the categories found, each with a three-state
// check box, count and size (CategoryList), and the items of the focused category in a panel
// (ItemPanel), each with a check box, file icon, name, detail, date and size. Both are list
// views over adapters of the ScanModel with painted rows, so thousands of items cost only the
// visible rows. Every change of the selection is a model operation (keep-one rules live
// there); the lists show and forward. Main thread only.

#include "engine/ScanCategory.h"
#include "engine/ScanItem.h"
#include "models/CheckState.h"
#include "ui/design/Buttons.h"
#include "ui/design/ListAdapter.h"
#include "ui/design/RowList.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <vector>

class QLabel;

namespace kelvra {

class ScanModel;

// Roles both adapters answer besides Qt::DisplayRole (the name or title) and ToolTipRole.
enum ScanListRole {
    IdRole = Qt::UserRole + 1,   // item identity or category id
    DetailRole,                  // item detail, or "<n> mục · <size>" of a category
    SizeTextRole,                // shared size text
    DateTextRole,                // short date, empty without a date
    CheckRole,                   // int(CheckState)
    SymbolRole,                  // category symbol name
};

// The categories of a ScanModel, in the model's order.
class ScanCategoryListModel : public ListAdapter<ScanCategory> {
public:
    explicit ScanCategoryListModel(ScanModel& model, QObject* parent = nullptr);
    // model.toggle(category) for the category at `row`.
    void toggle(int row);
    // Row of the category with this id; -1 when there is none.
    int rowOf(const QString& id) const;

private:
    QPointer<ScanModel> model_;
};

// The items of one category of a ScanModel, in the model's sort order (model.sorted()).
// Follows the model: a new sort or new categories rebuild the rows, a new selection
// repaints the check boxes.
class ScanItemListModel : public ListAdapter<ScanItem> {
public:
    explicit ScanItemListModel(ScanModel& model, QObject* parent = nullptr);
    // Shows the category with this id (none when it is not in the model).
    void setCategory(const QString& id);
    const QString& category() const { return category_; }
    const ScanItem& item(int row) const { return this->row(row); }
    // model.toggle(item, category) for the item at `row`.
    void toggle(int row);

private:
    void rebuild();
    const ScanCategory* current() const;

    QPointer<ScanModel> model_;
    QString category_;
};

// The left-hand list, 270 wide. A click on a row's check box toggles the category; a click
// elsewhere on the row focuses it (focusChosen), as moving the keyboard's row does. Space
// toggles the current row.
class CategoryList : public RowList {
    Q_OBJECT
public:
    CategoryList(ScanModel& model, QWidget* parent = nullptr);
    // The highlighted category (the one the item panel shows).
    void setCurrent(const QString& id);
    const QString& current() const { return current_; }

Q_SIGNALS:
    void focusChosen(const QString& id);

protected:
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    // Where a row's check box is: a click there toggles, elsewhere it focuses.
    QRect checkRect(int row) const;

    ScanCategoryListModel* model_;
    QString current_;
};

// The right-hand panel: the category's title and detail, a divider and its items. A click
// anywhere on a row toggles the item; its context menu offers "Hiện trong trình quản lý tệp".
class ItemPanel : public Panel {
    Q_OBJECT
public:
    // Reveals a path in the file manager; tests replace it so nothing is launched.
    using RevealFn = std::function<bool(const std::vector<std::filesystem::path>&)>;
    static void setRevealAction(RevealFn reveal);
    static QString revealText();

    ItemPanel(ScanModel& model, QWidget* parent = nullptr);
    // Shows the category: its title cut with an ellipsis to the panel's width (a screen
    // reader reads all of it), its detail and its items.
    void setCategory(const ScanCategory& category);

private:
    // What the context menu's entry does for the item at `row`.
    void reveal(int row) const;

    ScanItemListModel* model_;
    RowList* view_;
    QLabel* title_;
    QLabel* detail_;
};

} // namespace kelvra
