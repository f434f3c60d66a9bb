#pragma once
// The uninstaller screen: the installed applications (searchable, by name or by size), what
// the chosen one has left behind with a check box each, and, after a confirmation naming
// everything that goes, the move of the application and the checked leftovers to the Trash.
// Data and work belong to the UninstallerModel; the screen keeps only its open dialog.

#include "services/InstalledApp.h"
#include "engine/ScanItem.h"
#include "ui/design/Dialog.h"

#include "ui/design/ListAdapter.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace kelvra {

class FileIcon;
class PillButton;
class ReportAlert;
class RowList;
class Spinner;
class ToolHeader;
class UninstallerModel;

// The model's shown applications as rows (Qt::DisplayRole the name).
class InstalledAppRows : public ListAdapter<InstalledApp> {
public:
    InstalledAppRows(UninstallerModel& model, QObject* parent);
    const InstalledApp& app(int row) const { return this->row(row); }
};

// The model's leftovers as rows (Qt::DisplayRole the name, Qt::ToolTipRole the full path,
// Qt::AccessibleTextRole "Chọn <name>").
class LeftoverRows : public ListAdapter<ScanItem> {
public:
    LeftoverRows(UninstallerModel& model, QObject* parent);
    const ScanItem& item(int row) const { return this->row(row); }
};

// Two segments, "Tên" and "Dung lượng"; the chosen one is light. The segments are real
// buttons, one exclusive group: Tab reaches the chosen one, the arrows choose the other,
// screen readers read each by its text and the control as "Sắp xếp".
class SortControl : public QWidget {
    Q_OBJECT
public:
    explicit SortControl(QWidget* parent = nullptr);
    bool bySize() const { return bySize_; }
    void setBySize(bool bySize);
    QRect segmentRect(int segment) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen(bool bySize);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool bySize_ = false;
    QAbstractButton* segments_[2];
};

class UninstallerView : public QWidget {
    Q_OBJECT
public:
    UninstallerView(UninstallerModel& model, const QColor& accent, QWidget* parent = nullptr);

    // What the confirmation asks before `app` goes with `leftovers` related items.
    static Dialog::Question question(const InstalledApp& app, std::size_t leftovers);
    // The size line of an application row: its size, or "Đang đo…" while it is 0.
    static QString sizeLine(const InstalledApp& app);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followCurrent();
    void followLeftovers();
    void followBusy();
    void confirm();

    UninstallerModel& model_;
    ToolHeader* header_;
    SortControl* sort_;
    QLineEdit* search_ = nullptr;
    QStackedWidget* appStack_ = nullptr;
    RowList* appList_;
    RowList* leftoverList_;
    InstalledAppRows* apps_;
    LeftoverRows* leftovers_;
    QStackedWidget* detailStack_ = nullptr;
    FileIcon* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* lastUsed_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* total_ = nullptr;
    Spinner* busy_ = nullptr;
    PillButton* uninstall_ = nullptr;
    ReportAlert* alert_ = nullptr;
    QPointer<Dialog> confirmation_;
    class AppDelegate;
    class LeftoverDelegate;
    AppDelegate* appDelegate_;
    LeftoverDelegate* leftoverDelegate_;
    bool appeared_ = false;
};

} // namespace kelvra
