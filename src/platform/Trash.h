#pragma once
// Moving files to a Trash. Every move is a rename of an entry relative to an open folder,
// so what moves is exactly the entry the caller looked at, never what a path resolves to
// later. Results are errno values (0 on success), so the caller can word the right reason.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::Platform {

// Moves entry `name` of the open folder dirFd into `folder` as "<UUID>-<name>" (UUID in
// upper case; a name too long for that loses the end of its stem, never its extension),
// creating `folder` and its parents with mode 0700 when missing. A `folder` that is a link,
// not a folder or not the user's own is refused (ELOOP, ENOTDIR, EPERM). Used for a test
// home's .Trash; `folder` must be on the same file system.
int moveIntoFolder(int dirFd, const std::string& name, const std::filesystem::path& folder);

// The user's freedesktop home Trash: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
std::filesystem::path homeTrash();

// Moves entry `name` of dirFd, whose full path is `path`, to the freedesktop Trash: into
// `homeTrash` when the entry is on its file system, otherwise, unless it is on the home
// folder's file system (EXDEV), into $topdir/.Trash/$uid or $topdir/.Trash-$uid of the
// entry's own file system. Trash folders are created with mode 0700 when missing and never
// changed; one that is a link or someone else's is refused (ELOOP, EPERM). The .trashinfo
// record is written and flushed to disk first, and removed again when the move fails. A
// name too long for its record is stored shortened; the record keeps the full path.
int moveToTrash(int dirFd, const std::string& name, const std::filesystem::path& path,
                const std::filesystem::path& homeTrash);

// A Trash folder that may be read and emptied: the folder itself a real folder of the user's
// own, and its files/ and info/ each missing or such a folder. A Trash with a link in any of
// those places would lead a listing (and its emptying) somewhere else.
bool isUsableTrash(const std::filesystem::path& trash);

// The user's Trash folders on the other mounted file systems, where the freedesktop Trash
// layout puts them: $topdir/.Trash/$uid when $topdir/.Trash is a real folder with
// the sticky bit, and $topdir/.Trash-$uid; each one usable (isUsableTrash) and listed once,
// the home Trash left out.
std::vector<std::filesystem::path> topDirectoryTrashes(const std::filesystem::path& homeTrash);

// What a Trash keeps about its entry `name` once that entry is gone: its record
// info/NAME.trashinfo and its line in directorysizes are removed. Nothing is followed
// through a link. Returns the bytes the record took on disk.
std::int64_t forgetTrashEntry(const std::filesystem::path& trash, const std::string& name);

// The desktop file manager's own way of trashing `path` (gio trash), for a second try
// when moveToTrash failed; nullopt where there is none. The path is one argument.
struct Command {
    std::string program;
    std::vector<std::string> arguments;
};
std::optional<Command> fileManagerTrashCommand(const std::filesystem::path& path);

// Tests only: the program that stands in for gio (empty restores the real one).
void setFileManagerTrashProgramForTesting(const std::string& program);

} // namespace kelvra::Platform
