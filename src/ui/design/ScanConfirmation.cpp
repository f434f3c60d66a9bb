/*
 * Words the question from the items' sizes and removal modes and starts the clean once it is
 * confirmed. Since open() does not block, the model can change before the answer comes, so ask()
 * keeps copies of the selection and categories and compares them with the model at that moment.
 */
#include "ui/design/ScanConfirmation.h"

#include "models/ByteSize.h"
#include "models/ScanModel.h"

#include <QPointer>

#include <algorithm>

namespace kelvra {

QString ScanConfirmation::titleText(const std::vector<ScanItem>& items)
{
    std::int64_t total = 0;
    for (const auto& i : items)
        total += i.size;
    return QStringLiteral("Dọn %1 mục, %2?").arg(items.size()).arg(byteSizeText(total));
}

bool ScanConfirmation::permanent(const std::vector<ScanItem>& items)
{
    // One such item is enough to change the button's text; an empty list gives false.
    return std::any_of(items.begin(), items.end(), [](const ScanItem& i) { return i.mode == RemovalMode::delete_; });
}

QString ScanConfirmation::confirmText(const std::vector<ScanItem>& items)
{
    return permanent(items) ? QStringLiteral("Xoá vĩnh viễn") : QStringLiteral("Chuyển vào Thùng rác");
}

QString ScanConfirmation::message(const std::vector<ScanItem>& items)
{
    const auto n = items.size();
    const auto t = size_t(std::count_if(items.begin(), items.end(),
                                        [](const ScanItem& i) { return i.mode == RemovalMode::trash; }));
    // Tested before t == 0, so an empty list, where both are 0, gets the Trash wording.
    if (t == n)
        return QStringLiteral("Các mục này sẽ vào Thùng rác, bạn vẫn lấy lại được.");
    if (t == 0)
        return QStringLiteral("Các mục này bị xoá thẳng và không lấy lại được.");
    // With 5 items of which 2 go to the Trash, %1 is 3 and %2 is 2.
    return QStringLiteral("%1 mục bị xoá thẳng và không lấy lại được. %2 mục sẽ vào Thùng rác.").arg(n - t).arg(t);
}

Dialog::Question ScanConfirmation::question(const std::vector<ScanItem>& items)
{
    return {titleText(items), message(items), confirmText(items)};
}

ScanConfirmation::ScanConfirmation(const std::vector<ScanItem>& items, QWidget* parent)
    : Dialog(question(items), parent)
{
    setObjectName(QStringLiteral("scan-confirmation"));
}

ScanConfirmation* ScanConfirmation::ask(ScanModel& model, QWidget* parent, std::function<void()> beforeClean)
{
    auto* dialog = new ScanConfirmation(model.selectedItems(), parent);
    // The dialog does not own the model, which may be destroyed while the question is open; the
    // handler then finds null and returns.
    QPointer<ScanModel> target(&model);
    connect(dialog, &ScanConfirmation::confirmed, dialog,
            [target, selected = model.selected(), categories = model.categories(),
             beforeClean = std::move(beforeClean)] {
                // The null test has to come first, as the others read the model.
                if (!target || target->phase() != ScanModel::Phase::results || target->selected() != selected
                    || target->categories() != categories)
                    return;
                if (beforeClean)
                    beforeClean();
                target->clean();   // runs on; the model applies its report when it ends
            });
    dialog->open();
    return dialog;
}

} // namespace kelvra
