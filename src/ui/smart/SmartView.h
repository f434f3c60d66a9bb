#pragma once
// The smart scan: one press runs the junk scan, the threats scan and a reload of the
// optimization lists together, then sums them up on three cards (clean-up, protection,
// speed) that open their modules, and offers to clean the junk selection in one go. The
// screen's own phase lies over the models' phases; it scans and cleans nothing itself.
// Built anew on every visit to the module; work it started carries on in the models.

#include "models/ScanModel.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;

namespace kelvra {

class AccessBanner;
class AppState;
class OrbButton;
class SmartCard;

class SmartView : public QWidget {
    Q_OBJECT
public:
    using Phase = ScanModel::Phase;

    explicit SmartView(AppState& app, QWidget* parent = nullptr);

    Phase phase() const { return phase_; }

    // Starts a smart scan: resets both scan models, then scans both and reloads the
    // optimization lists at once; the results show when all three are done.
    void start();

    // The figures of the results, from the models as they are now.
    struct Figures {
        std::int64_t selectedSize = 0;
        qsizetype selectedCount = 0;
        std::int64_t foundSize = 0;
        qsizetype threats = 0;
        int memoryPercent = 0;
        qsizetype enabledAgents = 0;
    };
    Figures figures() const;
    static QString headline(const Figures& f);

private:
    ScanModel& junk() const;
    ScanModel& threats() const;
    void setPhase(Phase phase);
    void showPhase(Phase phase);
    QWidget* buildResults();
    void updateResults();
    void askToClean();
    void cancelScan();
    void watchAutoStart();

    AppState& app_;
    Phase phase_ = Phase::idle;
    QWidget* content_ = nullptr;
    // The running smart scan; a newer start replaces it, a cancel marks it.
    std::shared_ptr<bool> jobCancelled_;

    QLabel* headline_ = nullptr;
    SmartCard* cleanup_ = nullptr;
    SmartCard* protection_ = nullptr;
    SmartCard* speed_ = nullptr;
    AccessBanner* banner_ = nullptr;
    OrbButton* orb_ = nullptr;
};

} // namespace kelvra
