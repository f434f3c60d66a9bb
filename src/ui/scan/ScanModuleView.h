#pragma once
// The screen of each of the eight cleaning modules: intro, progress while scanning, the
// results (top bar, lists, footer with the clean button) or their empty state, the clean
// confirmation, progress while cleaning and the report. Which one shows follows the model's
// phase alone; the screen only calls the model's operations. Built anew on every visit to the
// module (the model keeps phase, results and report); nothing it starts outlives it.

#include "models/ScanModel.h"
#include "ui/design/IntroView.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;

namespace kelvra {

class CategoryList;
class ItemPanel;
class OrbButton;
class ScanConfirmation;

class ScanModuleView : public QWidget {
    Q_OBJECT
public:
    // The promises the intro lists for a module (empty for mail and Trash).
    static std::vector<IntroFeature> features(ModuleID module);

    explicit ScanModuleView(ScanModel& model, QWidget* parent = nullptr);

    // Clears the focus and asks the model to scan (ignored while it scans or cleans).
    void start();

    // "Đã chọn <k> trong <n> mục".
    static QString countText(qsizetype selected, qsizetype all);

private:
    enum class Shown { none, intro, scanning, results, cleaning, done };
    // The category whose items show: the focused one (empty until the user picks one), else
    // the first; nullptr without any.
    const ScanCategory* current() const;
    Shown wanted() const;
    void showPhase();
    void replaceContent(QWidget* next, Shown kind);
    QWidget* buildResults();
    QWidget* buildEmpty();
    void setFocusCategory(const QString& id);
    void updateFooter();
    void syncCurrent();
    void askToClean();

    QPointer<ScanModel> model_;
    QString focus_;
    Shown shown_ = Shown::none;
    QWidget* content_ = nullptr;
    CategoryList* categories_ = nullptr;
    ItemPanel* items_ = nullptr;
    QComboBox* sortPicker_ = nullptr;
    OrbButton* clean_ = nullptr;
    QLabel* selectedSize_ = nullptr;
    QLabel* count_ = nullptr;
    QPointer<ScanConfirmation> confirmation_;
};

} // namespace kelvra
