#pragma once
// The only place where the program removes files. Moves items to the Trash or deletes them
// and reports what really disappeared and what failed, with Vietnamese reasons.

#include "engine/CleanReport.h"
#include "engine/ScanContext.h"
#include "engine/ScanItem.h"

#include <filesystem>
#include <functional>

namespace kelvra::Cleaner {

// Whether a failed move to the Trash may be retried through the desktop's own file manager.
enum class FinderFallback { no, yes };

// Blocking; run on a background thread. Items are handled in order; cancellation is
// noticed between items. finderFallback lets a failed move to the Trash be retried through
// the desktop's own file manager.
//
// Each path is removed as the protected-path guard judged it (SafetyGuard::judgedPath),
// relative to its parent folder opened without following links, so a folder swapped for a
// link after the check changes nothing; a deletion never follows a link and never enters
// another file system. A path that no longer exists, before or during its removal, is
// skipped; one that cannot be examined for another reason is a failure. A path whose entry
// is not the one the scan recorded (ScanItem::identities), or that changed between the checks
// and its removal, is left alone: "Mục đã thay đổi sau khi quét". An entry of a Trash is never
// moved to the Trash ("Mục này đã ở trong Thùng rác"); deleting it for good takes its record
// and directorysizes line along. A Trash record (info/NAME.trashinfo) is kept while its entry
// files/NAME is still there, a failure unless the entry's own removal already failed. freed
// counts the blocks that left the disk (a file with another name left frees nothing);
// trashed the size of what moved. An item without paths is neither removed nor failed. With
// an unusable test home (Env::testHomeIsUnsafe) every path is refused.
CleanReport clean(const std::vector<ScanItem>& items, ScanContext& context, FinderFallback finderFallback);

// The cleaner's call as the models hold it: clean() in the application, a stand-in in tests.
using CleanFn = std::function<CleanReport(const std::vector<ScanItem>&, ScanContext&, FinderFallback)>;

// The Vietnamese reason for a removal that failed with errno `error`: a text of its own for
// the usual errors, otherwise "Lỗi hệ thống (EOVERFLOW)" with the system's name for it.
QString describe(int error);

// The desktop Trash step on its own: the freedesktop Trash rooted at homeTrash, then, with
// finderFallback, the file manager. 0, or the errno of the first try. clean() uses it
// outside test mode with Platform::homeTrash(); tests pass a folder of their own.
int moveToDesktopTrash(const std::filesystem::path& path, bool finderFallback,
                       const std::filesystem::path& homeTrash);

// Tests only: called with the judged path after the checks and just before its removal, so
// a test can swap folders for links at the worst moment (empty function: none).
void setBeforeRemovalForTesting(std::function<void(const std::filesystem::path&)> hook);

} // namespace kelvra::Cleaner
