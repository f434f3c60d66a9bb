#pragma once
// The question asked before a clean: "Dọn 3 mục, 12 MB?" with what happens to the items,
// a destructive button ("Chuyển vào Thùng rác", or "Xoá vĩnh viễn" when anything is deleted
// directly) and "Huỷ", which is the default and the escape button. Window-modal, opened with
// open() (no nested event loop); it deletes itself when closed.

#include "engine/ScanItem.h"
#include "ui/design/Dialog.h"

#include <functional>
#include <vector>

namespace kelvra {

class ScanModel;

class ScanConfirmation : public Dialog {
    Q_OBJECT
public:
    // "Dọn <n> mục, <size>?"
    static QString titleText(const std::vector<ScanItem>& items);
    // At least one item is removed directly (mode delete).
    static bool permanent(const std::vector<ScanItem>& items);
    static QString confirmText(const std::vector<ScanItem>& items);
    static QString message(const std::vector<ScanItem>& items);
    static Question question(const std::vector<ScanItem>& items);

    // The dialog for `items`, not yet shown: call open(). confirmed() is emitted when the
    // destructive button is pressed; nothing happens on "Huỷ", Escape or closing.
    ScanConfirmation(const std::vector<ScanItem>& items, QWidget* parent);

    // Opens the dialog for the model's current selection. On confirmation it runs
    // `beforeClean` (if any) and starts model.clean(), but only when the model still shows
    // results with the categories and the selection the dialog described; otherwise (a
    // rescan, reset or clean from elsewhere meanwhile) it closes without cleaning. The
    // returned dialog belongs to `parent` and deletes itself when closed.
    static ScanConfirmation* ask(ScanModel& model, QWidget* parent, std::function<void()> beforeClean = {});
};

} // namespace kelvra
