#pragma once
// The updater screen: before the first check the module's intro, during a check its
// progress, afterwards the newer versions found with a button that opens where each is
// obtained. The check is the UpdaterModel's; the screen keeps no state and never writes it.

#include "services/AppUpdate.h"

#include "ui/design/ListAdapter.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace kelvra {

class PillButton;
class RowList;
class ToolHeader;
class UpdaterModel;

// The model's updates as rows (Qt::DisplayRole the application's name, Qt::AccessibleTextRole
// what its button says and whose it is).
class UpdateRows : public ListAdapter<AppUpdate> {
public:
    UpdateRows(UpdaterModel& model, QObject* parent);
    const AppUpdate& update(int row) const { return this->row(row); }
};

// A determinate bar: white at 0.2 with the done part in white.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);
    // done out of total; a total below 1 counts as 1.
    void setProgress(int done, int total);
    double fraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double fraction_ = 0;
};

class UpdaterView : public QWidget {
    Q_OBJECT
public:
    // What an update's button does; by default the platform opens the store link, or starts
    // the application itself.
    using Open = std::function<void(const AppUpdate&)>;

    explicit UpdaterView(UpdaterModel& model, Open open = {}, QWidget* parent = nullptr);

    // Texts of a row: the version line and the button's title.
    static QString versionLine(const AppUpdate& update);
    static QString openTitle(const AppUpdate& update);
    // The default action of an update's button.
    static void openForUpdate(const AppUpdate& update);

private:
    void follow();
    void check();

    UpdaterModel& model_;
    Open open_;
    QStackedWidget* stack_;
    QWidget* intro_ = nullptr;
    QLabel* progressText_ = nullptr;
    ProgressBar* bar_ = nullptr;
    ToolHeader* header_ = nullptr;
    PillButton* again_ = nullptr;
    QLabel* note_ = nullptr;
    QStackedWidget* resultStack_ = nullptr;
    RowList* list_ = nullptr;
    UpdateRows* rows_;
    class Delegate;
    Delegate* delegate_ = nullptr;
};

} // namespace kelvra
