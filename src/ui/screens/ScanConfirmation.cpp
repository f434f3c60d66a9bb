/*
 * Asks before a scan's selected items are removed and starts the cleaning when the answer is yes.
 * The static text functions derive title, message and button from the removal modes of the items,
 * and the constructor puts them into a message box. ask() ties such a box to a ScanModel,
 * remembering what was selected when the question was put.
 */
#include "ui/screens/ScanConfirmation.h"

#include "models/ByteSize.h"
#include "models/ScanModel.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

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
    // One permanently deleted item is enough for the warning icon and the stronger button text.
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
    // With 5 items of which 2 go to the trash, the last text reads 3 and 2. An empty list has t ==
    // n == 0 and gets the trash wording, which matches confirmText().
    if (t == n)
        return QStringLiteral("Các mục này sẽ vào Thùng rác, bạn vẫn lấy lại được.");
    if (t == 0)
        return QStringLiteral("Các mục này bị xoá thẳng và không lấy lại được.");
    return QStringLiteral("%1 mục bị xoá thẳng và không lấy lại được. %2 mục sẽ vào Thùng rác.").arg(n - t).arg(t);
}

ScanConfirmation::ScanConfirmation(const std::vector<ScanItem>& items, QWidget* parent) : QMessageBox(parent)
{
    setObjectName(QStringLiteral("scan-confirmation"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setIcon(permanent(items) ? QMessageBox::Warning : QMessageBox::Question);
    setWindowTitle(QStringLiteral("Kelvra"));
    setTextFormat(Qt::PlainText);
    setText(titleText(items));
    setInformativeText(message(items));
    confirm_ = addButton(confirmText(items), QMessageBox::DestructiveRole);
    confirm_->setObjectName(QStringLiteral("confirm"));
    cancel_ = addButton(QStringLiteral("Huỷ"), QMessageBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("cancel"));
    // Return lands on cancelling, so confirming takes a deliberate choice.
    setDefaultButton(static_cast<QPushButton*>(cancel_));
    // The message box sizes itself to its shortest line; a sentence reads better on one or two.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addItem(new QSpacerItem(380, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    setEscapeButton(cancel_);
    connect(this, &QMessageBox::buttonClicked, this, [this](QAbstractButton* b) {
        if (b == confirm_)
            Q_EMIT confirmed();
    });
}

ScanConfirmation* ScanConfirmation::ask(ScanModel& model, QWidget* parent, std::function<void()> beforeClean)
{
    auto* dialog = new ScanConfirmation(model.selectedItems(), parent);
    QPointer<ScanModel> target(&model);
    // Selection and categories are copied as they are now. If either has changed by the time of
    // the answer, or the model is gone or no longer showing results, nothing is cleaned, because
    // the user agreed to something else.
    connect(dialog, &ScanConfirmation::confirmed, dialog,
            [target, selected = model.selected(), categories = model.categories(),
             beforeClean = std::move(beforeClean)] {
                if (!target || target->phase() != ScanModel::Phase::results || target->selected() != selected
                    || target->categories() != categories)
                    return;
                if (beforeClean)
                    beforeClean();
                target->clean();   // runs on; the model applies its report when it ends
            });
    // Returns at once, and the dialog deletes itself on closing, so callers must not keep the bare
    // pointer.
    dialog->open();
    return dialog;
}

} // namespace kelvra
