#pragma once
// The panel's one-click rows: QuickRow lays out a symbol, a title, an optional note and the
// row's own controls at its end; QuickClean drives one scanning module's model through scan,
// review and clean; QuickTask runs one maintenance task. The rows keep no state: they redraw
// from their models, so work started in the main window shows here and the reverse.

#include "models/MaintenanceModel.h"
#include "models/ScanModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace kelvra {

class PillButton;

class QuickRow : public QWidget {
    Q_OBJECT
public:
    explicit QuickRow(QWidget* parent = nullptr);

    void setSymbol(const QString& symbol, const QColor& tint);
    void setTitle(const QString& title);
    // An empty note hides the note line.
    void setNote(const QString& note);
    QString title() const;
    QString note() const;
    // Deletes the controls at the row's end; the caller adds new ones with addTrailing().
    void clearTrailing();
    void addTrailing(QWidget* control);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    QColor tint_;
    QLabel* title_;
    QLabel* note_;
    QHBoxLayout* controls_;
    QList<QWidget*> trailing_;
};

class QuickClean : public QuickRow {
    Q_OBJECT
public:
    // `review` opens the module's screen. `confirm` is asked before anything is removed: it
    // gets the model and cleans it only if the user agrees.
    QuickClean(ScanModel& model, const QString& title, const QString& empty, std::function<void()> review,
               std::function<void(ScanModel&)> confirm, QWidget* parent = nullptr);

    // What the note says for the model as it is now.
    static QString noteText(const ScanModel& model, const QString& empty);

private:
    void refresh();
    void scan();

    QPointer<ScanModel> model_;
    QString title_;
    QString empty_;
    std::function<void()> review_;
    std::function<void(ScanModel&)> confirm_;
};

class QuickTask : public QuickRow {
    Q_OBJECT
public:
    // Draws nothing (stays hidden) when `id` names no maintenance task.
    QuickTask(MaintenanceModel& model, const QString& id, QWidget* parent = nullptr);


private:
    void refresh();

    QPointer<MaintenanceModel> model_;
    MaintenanceTask task_;
    bool found_ = false;
};

} // namespace kelvra
