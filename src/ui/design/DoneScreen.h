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

namespace kelvra {

class DoneScreen : public QWidget {
    Q_OBJECT
public:
    // What the failure list's rows answer besides Qt::DisplayRole ("name: reason", what a
    // screen reader reads) and Qt::ToolTipRole (the whole name).
    enum FailureRole {
        ShownNameRole = Qt::UserRole + 1,   // the name cut to one line, as drawn
        ReasonRole,                         // the reason, wrapped when drawn
    };

    // `hasMore` shows the review button, which runs `review`; "Xong" runs `finish`. Either
    // action may be empty. Failures are listed one row each in report order, under the
    // heading "<n> mục chưa dọn được" (the list's accessible name).
    DoneScreen(ModuleID module, const CleanReport& report, bool hasMore, std::function<void()> review,
               std::function<void()> finish, QWidget* parent = nullptr);

    // "Đã giải phóng …", "Đã chuyển … vào Thùng rác", "Đã dọn xong" or "Chưa dọn được mục nào".
    static QString headline(const CleanReport& report);
    // The line under it; empty when there is nothing to add (the line is then not shown).
    static QString detail(const CleanReport& report);
};

} // namespace kelvra
