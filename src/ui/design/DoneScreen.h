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
class QScrollArea;

namespace kelvra {

class OrbButton;
class PillButton;

class DoneScreen : public QWidget {
    Q_OBJECT
public:
    // `hasMore` shows the review button, which runs `review`; "Xong" runs `finish`. Either
    // action may be empty (connect to the buttons yourself).
    DoneScreen(ModuleID module, const CleanReport& report, bool hasMore, std::function<void()> review,
               std::function<void()> finish, QWidget* parent = nullptr);

    // "Đã giải phóng …", "Đã chuyển … vào Thùng rác", "Đã dọn xong" or "Chưa dọn được mục nào".
    static QString headline(const CleanReport& report);
    // The line under it; empty when there is nothing to add (the line is then not shown).
    static QString detail(const CleanReport& report);

    QLabel* headlineLabel() const { return headline_; }
    QLabel* detailLabel() const { return detail_; }   // nullptr without a detail
    QScrollArea* failurePanel() const { return failures_; }   // nullptr without failures
    PillButton* reviewButton() const { return review_; }   // nullptr unless hasMore
    OrbButton* finishButton() const { return finish_; }

private:
    QLabel* headline_ = nullptr;
    QLabel* detail_ = nullptr;
    QScrollArea* failures_ = nullptr;
    PillButton* review_ = nullptr;
    OrbButton* finish_ = nullptr;
};

} // namespace kelvra
