#pragma once
// The screen after a clean: a headline and a detail line that say what a CleanReport amounts
// to, the items that could not be removed with their reasons, "Xem các mục còn lại" when
// the caller has more to review, and a round "Xong" button. Keeps no state; it only runs
// the caller's two actions.

#include "engine/CleanReport.h"
#include "models/ModuleID.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace kelvra {

class OrbButton;
class PillButton;
class RowList;

class DoneScreen : public QWidget {
    Q_OBJECT
public:
    // `hasMore` shows the review button, which runs `review`; "Xong" runs `finish`. Either
    // action may be empty (connect to the buttons yourself).
    // What the failure list's rows answer besides Qt::DisplayRole ("name: reason", what a
    // screen reader reads) and Qt::ToolTipRole (the whole name).
    enum FailureRole {
        ShownNameRole = Qt::UserRole + 1,   // the name cut to one line, as drawn
        ReasonRole,                         // the reason, wrapped when drawn
    };

    DoneScreen(ModuleID module, const CleanReport& report, bool hasMore, std::function<void()> review,
               std::function<void()> finish, QWidget* parent = nullptr);

    // "Đã giải phóng …", "Đã chuyển … vào Thùng rác", "Đã dọn xong" or "Chưa dọn được mục nào".
    static QString headline(const CleanReport& report);
    // The line under it; empty when there is nothing to add (the line is then not shown).
    static QString detail(const CleanReport& report);

    QLabel* headlineLabel() const { return headline_; }
    QLabel* detailLabel() const { return detail_; }   // nullptr without a detail
    // One row per failure in report order, under the heading "<n> mục chưa dọn được" (the
    // list's accessible name); nullptr without failures.
    RowList* failureList() const { return failures_; }
    PillButton* reviewButton() const { return review_; }   // nullptr unless hasMore
    OrbButton* finishButton() const { return finish_; }

private:
    QLabel* headline_ = nullptr;
    QLabel* detail_ = nullptr;
    RowList* failures_ = nullptr;
    PillButton* review_ = nullptr;
    OrbButton* finish_ = nullptr;
};

} // namespace kelvra
