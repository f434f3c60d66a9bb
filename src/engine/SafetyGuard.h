#pragma once
// The last check before anything is removed: fixed rules on the path alone.

#include <QString>

#include <filesystem>
#include <optional>

namespace kelvra::SafetyGuard {

// nullopt when url may be removed, otherwise the refusal text ("Thư mục được bảo vệ", or in
// test mode for a path outside the test home "Ngoài thư mục kiểm thử"). A relative url, and
// a home that names no folder below "/", are refused. Outside test mode the platform's own
// standard folders of home (a freedesktop home's Videos, folders named in the user's
// language) are refused themselves too. In every mode the freedesktop Trash folders
// themselves (the home Trash, a $topdir .Trash or .Trash-$uid, their files/ and info/) are
// refused while what lies inside files/ and info/ may go, and so are a Linux desktop's key
// rings, password stores, certificates and mail folders at any depth, at their default places
// and under the XDG base folders in force. The XDG base folders themselves are refused, and
// so is any folder that holds one of them, a secret or a home Trash: removing it would take
// them along. Outside test mode a disk mounted under /media/$USER, /run/media/$USER or /mnt
// is a volume (what lies on it may go, its mount point and what is above it may not), and
// the entries of the user's Trash at the top of any mounted file system may go. A test home
// of fewer than two pieces ("/tmp") refuses everything. Any thread.
std::optional<QString> refusal(const std::filesystem::path& url, const std::filesystem::path& home,
                               bool testMode);

// The path the guard judges for url: "." and ".." resolved as text, the parent folder
// resolved with realpath (unchanged when that fails), the last component kept as it is (a
// symbolic link is judged as the link). Whoever removes what the guard allowed removes this
// path, never url itself: "a/lnk/../b" is judged as "a/b", while the kernel would follow lnk.
std::filesystem::path judgedPath(const std::filesystem::path& url);

// Where a path lies in a Trash the program knows (the home Trash, a $topdir .Trash-$uid or
// .Trash/$uid, in test mode the test home's .Trash): that Trash folder and the entry of its
// files/ the path belongs to. nullopt outside every Trash and for a Trash's own folders.
// Judged as refusal() judges a path.
struct TrashPlace {
    std::filesystem::path trash;
    std::string entry;     // the entry's name in files/ (for a record: its name less ".trashinfo")
    bool record = false;   // the path lies in info/
    bool whole = false;    // the path is the entry itself, or the record itself
    bool keepsRecords = true;   // a freedesktop Trash (info/, directorysizes); not the test home's
};
std::optional<TrashPlace> trashPlace(const std::filesystem::path& url, const std::filesystem::path& home,
                                     bool testMode);

} // namespace kelvra::SafetyGuard
