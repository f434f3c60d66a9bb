#pragma once
// Drives one scanning module through scan, selection, cleaning and report. Lives on the main
// thread; the scanner and the cleaner run on the thread pool and their results are applied
// back here. A scan result whose context was replaced or cancelled is dropped.

#include "engine/CleanReport.h"
#include "engine/Cleaner.h"
#include "engine/ScanCategory.h"
#include "engine/ScanContext.h"
#include "engine/scanners/Scanners.h"
#include "models/CheckState.h"
#include "models/ModuleID.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

class ScanModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(kelvra::ModuleID module READ module CONSTANT)
    Q_PROPERTY(kelvra::ScanModel::Phase phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(kelvra::ScanModel::Context context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(kelvra::ScanModel::Categories categories READ categories WRITE setCategories NOTIFY categoriesChanged)
    Q_PROPERTY(bool needsAccess READ needsAccess WRITE setNeedsAccess NOTIFY needsAccessChanged)
    Q_PROPERTY(kelvra::CleanReport report READ report WRITE setReport NOTIFY reportChanged)
    Q_PROPERTY(kelvra::ScanModel::Selection selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(kelvra::ScanModel::Sort sort READ sort WRITE setSort NOTIFY sortChanged)

public:
    enum class Phase { idle, scanning, results, cleaning, done };
    Q_ENUM(Phase)
    enum class Sort { size, name, oldest };
    Q_ENUM(Sort)

    using Context = std::shared_ptr<ScanContext>;
    using Categories = std::vector<ScanCategory>;
    using Selection = QSet<QString>;   // ScanItem ids
    // Tests hand in their own cleaner, the application uses Cleaner::clean.
    using CleanFn = Cleaner::CleanFn;

    ScanModel(ModuleID module, Scanners::Scanner scanner, QObject* parent = nullptr,
              CleanFn cleaner = {});

    // The labels under which the screens offer the orders: "Dung lượng", "Tên", "Cũ nhất".
    static const std::array<Sort, 3>& allSorts();
    static QString toString(Sort sort);
    static std::optional<Sort> sortFromString(QStringView label);   // exact match only

    ModuleID module() const { return module_; }
    const Scanners::Scanner& scanner() const { return scanner_; }
    Phase phase() const { return phase_; }
    const Context& context() const { return context_; }
    const Categories& categories() const { return categories_; }
    bool needsAccess() const { return needsAccess_; }
    const CleanReport& report() const { return report_; }
    const Selection& selected() const { return selected_; }
    Sort sort() const { return sort_; }

    void setPhase(Phase phase);
    void setContext(Context context);
    void setCategories(Categories categories);   // always notifies
    void setNeedsAccess(bool needsAccess);
    void setReport(CleanReport report);          // always notifies
    void setSelected(Selection selected);
    void setSort(Sort sort);

    // Every item, category by category; the selected ones in the same order; the size of all.
    std::vector<ScanItem> allItems() const;
    std::vector<ScanItem> selectedItems() const;
    std::int64_t totalSize() const;

    // Does nothing while scanning or cleaning. Returns when the outcome is applied or dropped.
    QCoro::Task<> scan();
    // Cleans the selection from the results phase (review() brings a done model back there);
    // does nothing in any other phase or without a selected item. The report is always applied.
    QCoro::Task<> clean();
    // Marks the current context cancelled; a scan goes back to idle at once.
    void cancel();
    // Cancels and empties the findings; report, needsAccess and sort stay.
    void reset();
    // From done back to results, so what is left can be reviewed and cleaned again.
    void review();

    // Selection and order of the results lists.
    CheckState state(const ScanCategory& category) const;
    void toggle(const ScanCategory& category);
    void toggle(const ScanItem& item, const ScanCategory& category);
    std::vector<ScanItem> sorted(const std::vector<ScanItem>& items) const;

    // What clean() hands to the cleaner: selectedItems() without the one copy that every
    // group of identical copies keeps, whatever the selection says.
    std::vector<ScanItem> itemsToClean() const;

Q_SIGNALS:
    void phaseChanged();
    void contextChanged();
    void categoriesChanged();
    void needsAccessChanged();
    void reportChanged();
    void selectedChanged();
    void sortChanged();

private:
    const ModuleID module_;
    const Scanners::Scanner scanner_;
    const CleanFn cleaner_;
    Phase phase_ = Phase::idle;
    Context context_ = std::make_shared<ScanContext>();
    Categories categories_;
    bool needsAccess_ = false;
    CleanReport report_;
    Selection selected_;
    Sort sort_ = Sort::size;
};

} // namespace kelvra
