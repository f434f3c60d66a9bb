// Deleting on a real Linux home (not test mode): a throw-away folder bound over the user's
// home in a private mount namespace, cleaned through the same entry points the modules use.
#include "engine/Cleaner.h"
#include "engine/FS.h"
#include "engine/scanners/Scanners.h"
#include "platform/Platform.h"
#include "platform/Trash.h"
#include "support/FakeHome.h"
#include "support/ThrowAwayHome.h"

#include <QString>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace kelvra;
using namespace kelvra::test;
namespace fs = std::filesystem;

namespace {
const QString protectedText = QStringLiteral("Thư mục được bảo vệ");
const QString changedText = QStringLiteral("Mục đã thay đổi sau khi quét");
const QString trashedText = QStringLiteral("Mục này đã ở trong Thùng rác");

using Check = ChildChecks;

bool present(const fs::path& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

std::string readAll(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& content)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << content;
}

ScanItem item(const fs::path& p, RemovalMode mode = RemovalMode::delete_)
{
    return ScanItem{.name = QString::fromStdString(p.filename().native()), .paths = {p}, .mode = mode};
}

std::string text(const CleanReport& r)
{
    std::string out;
    for (const auto& f : r.failures)
        out += (f.name + ": " + f.reason + "; ").toStdString();
    return out;
}

// Exactly one failure row, with this reason.
bool failsWith(const CleanReport& r, const QString& reason)
{
    return r.failures.size() == 1 && r.failures[0].reason == reason && r.removed.isEmpty();
}

CleanReport clean(const std::vector<ScanItem>& items)
{
    ScanContext ctx;
    return Cleaner::clean(items, ctx, Cleaner::FinderFallback::no);
}

std::vector<ScanItem> trashItems()
{
    ScanContext ctx;
    const auto o = Scanners::trash(ctx);
    const auto* c = category(o, "trash");
    return c ? c->items : std::vector<ScanItem>{};
}

std::string record(const fs::path& original)
{
    return "[Trash Info]\nPath=" + original.native() + "\nDeletionDate=2026-01-02T03:04:05\n";
}

struct RealHome : ::testing::Test {
    FakeHome h;   // its folder is bound over the home
    void run(const std::function<void(const fs::path&, Check&)>& fn)
    {
        const int failed = onThrowAwayHome(h.root(), fn);
        if (failed == 77)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ(failed, 0) << "failed checks in the child, listed above";
    }
};
} // namespace

// The XDG base folders themselves, and any folder holding key rings, online accounts or a
// Trash, go only piece by piece: shredding ~/.local would take the key rings along.
TEST_F(RealHome, FoldersHoldingProtectedPlacesAreRefusedWhole)
{
    run([](const fs::path& home, Check& check) {
        ::setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "xdgc").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home / "deep/state").c_str(), 1);
        const fs::path kept[] = {home / ".local/share/keyrings/login.keyring", home / ".local/share/Trash/files/a.txt",
                                 home / ".local/state/app/s", home / ".config/app/c", home / "xdg/keyrings/k2",
                                 home / "xdg/Trash/files/b", home / "xdgc/goa-1.0/accounts.conf",
                                 home / "deep/state/app/x"};
        for (const auto& p : kept)
            write(p, "keep");
        write(home / ".cache/app/f1", "junk");
        write(home / "xdg/app/cache.bin", "junk");
        const fs::path refused[] = {home / ".local", home / ".local/share", home / ".local/state", home / ".cache",
                                    home / ".config", home / "xdg", home / "xdg/keyrings", home / "xdg/keyrings/k2",
                                    home / "xdgc", home / "xdgc/goa-1.0", home / "xdgc/goa-1.0/accounts.conf",
                                    home / "deep", home / "deep/state"};
        for (const auto& p : refused) {
            const auto r = clean({item(p)});
            check(failsWith(r, protectedText), p.native() + " -> " + text(r));
        }
        for (const auto& p : kept)
            check(readAll(p) == "keep", "kept " + p.native());
        // What lies inside them stays removable.
        const auto r = clean({item(home / ".cache/app"), item(home / "xdg/app/cache.bin"), item(home / ".local/state/app")});
        check(r.failures.empty() && r.removed.size() == 3, "inside: " + text(r));
        check(!present(home / ".cache/app") && !present(home / "xdg/app/cache.bin"), "inside removed");
    });
}

// A Trash whose files/ or info/ is a link, or not the user's, lists nothing: emptying it
// would delete whatever the link leads to.
TEST_F(RealHome, TrashWithLinkedOrForeignFoldersListsNothing)
{
    run([](const fs::path& home, Check& check) {
        const auto trash = home / ".local/share/Trash";
        write(home / "Documents/thesis.odt", "precious");
        write(home / "Documents/notes.txt", "precious");
        for (int variant = 0; variant < 4; ++variant) {
            fs::remove_all(trash);
            fs::create_directories(trash / "info");
            fs::create_directories(trash / "files");
            write(trash / "files/old.txt", "old");
            write(trash / "info/old.txt.trashinfo", record("/x/old.txt"));
            if (variant == 1) {
                fs::remove_all(trash / "files");
                fs::create_directory_symlink(home / "Documents", trash / "files");
            } else if (variant == 2) {
                fs::remove_all(trash / "info");
                fs::create_directory_symlink(home / "Documents", trash / "info");
            } else if (variant == 3 && ::chown((trash / "files").c_str(), 65534, 65534) != 0) {
                continue;
            }
            const auto items = trashItems();
            if (variant == 0) {
                check(items.size() == 1 && items[0].name == "old.txt", "a sound Trash lists its entry");
                continue;
            }
            check(items.empty(), "variant " + std::to_string(variant) + " lists " + std::to_string(items.size()));
            clean(items);
            check(readAll(home / "Documents/thesis.odt") == "precious" && present(home / "Documents/notes.txt"),
                  "Documents untouched, variant " + std::to_string(variant));
        }
    });
}

// A folder on the way to a listed path swapped for a link (inside the home) after the scan:
// the cleaning removes nothing it did not list, and says the item changed.
TEST_F(RealHome, PathsChangedSinceTheScanAreNotRemoved)
{
    run([](const fs::path& home, Check& check) {
        write(home / "Documents/f1", "unlisted");
        write(home / "Documents/report.odt", "unlisted");
        write(home / ".cache/app/f1", "junk");
        ScanItem cached = item(home / ".cache/app/f1");
        cached.recordIdentities();   // what every scanner does with its items
        fs::rename(home / ".cache/app", home / ".cache/app.old");
        fs::create_directory_symlink(home / "Documents", home / ".cache/app");
        auto r = clean({cached});
        check(failsWith(r, changedText) && r.freed == 0, "cache: " + text(r));
        check(readAll(home / "Documents/f1") == "unlisted", "Documents/f1 kept");

        // The same through a Trash scanned and then relinked.
        const auto trash = home / ".local/share/Trash";
        write(trash / "files/report.odt", "trashed");
        write(trash / "info/report.odt.trashinfo", record(home / "report.odt"));
        const auto items = trashItems();
        check(items.size() == 1, "the Trash lists its entry");
        fs::rename(trash / "files", trash / "files.old");
        fs::create_directory_symlink(home / "Documents", trash / "files");
        r = clean(items);
        check(failsWith(r, changedText) && r.freed == 0, "trash: " + text(r));
        check(readAll(home / "Documents/report.odt") == "unlisted", "Documents/report.odt kept");
        check(present(trash / "info/report.odt.trashinfo"), "its record kept");
    });
}

// An entry of a Trash moved to the Trash again would get a record pointing into the Trash and
// orphan its own; it is refused, while deleting it for good takes its record along.
TEST_F(RealHome, EntriesOfATrashAreNotTrashedAgain)
{
    run([](const fs::path& home, Check& check) {
        write(home / "Downloads/report.odt", "report");
        auto r = clean({item(home / "Downloads/report.odt", RemovalMode::trash)});
        const auto trash = home / ".local/share/Trash";
        check(r.failures.empty() && present(trash / "files/report.odt"), "first move: " + text(r));
        const auto entry = trash / "files/report.odt";
        const auto info = trash / "info/report.odt.trashinfo";
        write(trash / "files/dir/inner.txt", "inner");
        write(trash / "info/dir.trashinfo", record(home / "dir"));
        for (const auto& p : {entry, info, trash / "files/dir/inner.txt"}) {
            r = clean({item(p, RemovalMode::trash)});
            check(failsWith(r, trashedText) && r.trashed == 0, p.native() + ": " + text(r));
        }
        int records = 0;
        for (const auto& e : fs::directory_iterator(trash / "info"))
            records += e.path().filename() != "dir.trashinfo";
        check(records == 1 && readAll(entry) == "report" && present(info), "one entry, one record");

        r = clean({item(entry)});
        check(r.failures.empty() && r.removed.size() == 1, "delete for good: " + text(r));
        check(!present(entry) && !present(info), "entry and record gone");
        check(r.freed > 0, "freed counts the entry");
    });
}

// The report counts only what left the disk; what stayed is a failure with its reason.
TEST_F(RealHome, ReportsCountOnlyWhatLeftTheDisk)
{
    run([](const fs::path& home, Check& check) {
        // One name of a hard-linked file: the data stays under the other name.
        write(home / "Downloads/a.bin", std::string(40000, 'a'));
        fs::create_hard_link(home / "Downloads/a.bin", home / "Downloads/b.bin");
        struct stat st;
        ::lstat((home / "Downloads/b.bin").c_str(), &st);
        auto r = clean({item(home / "Downloads/a.bin")});
        check(r.failures.empty() && r.freed == 0 && r.removed.size() == 1, "first name: " + text(r));
        r = clean({item(home / "Downloads/b.bin")});
        check(r.failures.empty() && r.freed == std::int64_t(st.st_blocks) * 512, "last name frees the blocks");

        // A folder swapped for a link just before its removal stays, and nothing counts.
        write(home / "Documents/keep.txt", "keep");
        for (auto mode : {RemovalMode::delete_, RemovalMode::trash}) {
            write(home / "Downloads/dir/x.bin", std::string(20000, 'x'));
            Cleaner::setBeforeRemovalForTesting([&](const fs::path& p) {
                fs::rename(p, home / "Downloads/dir.old");
                fs::create_directory_symlink(home / "Documents", p);
            });
            r = clean({item(home / "Downloads/dir", mode)});
            Cleaner::setBeforeRemovalForTesting({});
            check(failsWith(r, changedText) && r.freed == 0 && r.trashed == 0, "swapped: " + text(r));
            check(present(home / "Downloads/dir.old/x.bin") && present(home / "Documents/keep.txt"), "nothing went");
            fs::remove(home / "Downloads/dir");
            fs::remove_all(home / "Downloads/dir.old");
        }

        // A record whose entry is still in the Trash: nothing moves, nothing counts.
        const auto trash = home / ".local/share/Trash";
        write(trash / "files/x", "x");
        write(trash / "info/x.trashinfo", record(home / "x"));
        r = clean({item(trash / "info/x.trashinfo", RemovalMode::trash)});
        check(failsWith(r, trashedText) && r.trashed == 0, "record to the Trash: " + text(r));
        r = clean({item(trash / "info/x.trashinfo")});
        check(r.failures.size() == 1 && r.removed.isEmpty() && r.freed == 0, "record deleted alone: " + text(r));
        check(present(trash / "info/x.trashinfo") && present(trash / "files/x"), "entry and record stay");
    });
}

// The user's Trash on another file system ($topdir/.Trash-$uid, $topdir/.Trash/$uid) is
// listed and emptied with the home Trash; one with a linked files/ lists nothing.
TEST_F(RealHome, TrashesOnOtherFileSystemsAreEmptied)
{
    const auto disk = h.root().parent_path() / "disk";
    const auto linked = h.root().parent_path() / "linked";
    fs::create_directories(disk);
    fs::create_directories(linked);
    run([&](const fs::path& home, Check& check) {
        if (::mount("none", disk.c_str(), "tmpfs", 0, nullptr) != 0
            || ::mount("none", linked.c_str(), "tmpfs", 0, nullptr) != 0) {
            check(false, "cannot mount tmpfs");
            return;
        }
        const std::string uid = std::to_string(::geteuid());
        write(disk / "sub/y.txt", std::string(9000, 'y'));
        check(Cleaner::moveToDesktopTrash(disk / "sub/y.txt", false, Platform::homeTrash()) == 0, "moved");
        check(present(disk / (".Trash-" + uid) / "files/y.txt"), "into the disk's own Trash");
        fs::create_directories(disk / ".Trash");
        ::chmod((disk / ".Trash").c_str(), 01777);
        write(disk / ".Trash" / uid / "files/z.txt", "z");
        write(disk / ".Trash" / uid / "info/z.txt.trashinfo", record("z.txt"));
        write(linked / (".Trash-" + uid) / "info/doc.trashinfo", record("doc"));
        fs::create_directory_symlink(home / "Documents", linked / (".Trash-" + uid) / "files");
        write(home / "Documents/doc", "precious");
        write(home / ".local/share/Trash/files/h.txt", "h");

        auto items = trashItems();
        QStringList names;
        for (const auto& i : items)
            names << i.name;
        names.sort();
        check(names == QStringList({"h.txt", "y.txt", "z.txt"}), "listed: " + names.join(',').toStdString());
        const auto r = clean(items);
        check(r.failures.empty() && r.removed.size() == 3 && r.freed > 9000, "emptied: " + text(r));
        check(fs::is_empty(disk / (".Trash-" + uid) / "files") && fs::is_empty(disk / (".Trash-" + uid) / "info"),
              "the disk's Trash is empty");
        check(fs::is_empty(disk / ".Trash" / uid / "files") && fs::is_empty(disk / ".Trash" / uid / "info"),
              "the shared Trash's folder is empty");
        check(readAll(home / "Documents/doc") == "precious", "the linked Trash led nowhere");
    });
}

// A disk under /media/$USER, /run/media/$USER or /mnt is a volume: its contents may go (to
// its own Trash or for good), its mount point and the folders above it may not.
TEST_F(RealHome, RemovableDisksAreVolumes)
{
    run([](const fs::path&, Check& check) {
        const std::string user = Platform::userName();
        const fs::path media = fs::path("/media") / user / "usb";
        // Fresh, empty /mnt and /media for this namespace only.
        if (!fs::is_directory("/mnt") || !fs::is_directory("/media")
            || ::mount("none", "/mnt", "tmpfs", 0, nullptr) != 0 || ::mount("none", "/media", "tmpfs", 0, nullptr) != 0) {
            check(false, "cannot mount over /mnt and /media");
            return;
        }
        fs::create_directories("/mnt/usb");
        fs::create_directories(media);
        if (::mount("none", "/mnt/usb", "tmpfs", 0, nullptr) != 0 || ::mount("none", media.c_str(), "tmpfs", 0, nullptr) != 0) {
            check(false, "cannot mount the disks");
            return;
        }
        write("/mnt/usb/a.txt", "a");
        write("/mnt/usb/dir/b.txt", "b");
        write(media / "c.txt", "c");
        write("/mnt/plain/d.txt", "d");
        const std::string uid = std::to_string(::geteuid());
        auto r = clean({item("/mnt/usb/a.txt"), item("/mnt/usb/dir", RemovalMode::trash), item(media / "c.txt")});
        check(r.failures.empty() && r.removed.size() == 3, "contents: " + text(r));
        check(!present("/mnt/usb/a.txt") && !present(media / "c.txt"), "deleted");
        check(present("/mnt/usb/.Trash-" + uid + "/files/dir/b.txt"), "trashed to the disk's own Trash");
        for (const fs::path& p : {fs::path("/mnt/usb"), fs::path("/mnt"), media, media.parent_path(),
                                  fs::path("/mnt/plain/d.txt"), fs::path("/mnt/plain")}) {
            r = clean({item(p)});
            check(failsWith(r, protectedText), p.native() + ": " + text(r));
        }
        check(present("/mnt/plain/d.txt"), "a folder of /mnt itself stays");
        r = clean(trashItems());
        check(r.failures.empty() && !present("/mnt/usb/.Trash-" + uid + "/files/dir"), "its Trash empties: " + text(r));
    });
}

// Emptying a folder entry removes its line from the Trash's directorysizes too.
TEST_F(RealHome, EmptyingForgetsDirectorySizes)
{
    run([](const fs::path& home, Check& check) {
        const auto trash = home / ".local/share/Trash";
        for (const std::string name : {"dir", "my dir", "keep"}) {
            write(trash / "files" / name / "x", "x");
            write(trash / "info" / (name + ".trashinfo"), record(home / name));
        }
        write(trash / "directorysizes", "4096 1700000000 dir\n4096 1700000001 my%20dir\n4096 1700000002 keep\n");
        std::vector<ScanItem> chosen;
        for (const auto& i : trashItems())
            if (i.name != "keep")
                chosen.push_back(i);
        const auto r = clean(chosen);
        check(r.failures.empty() && r.removed.size() == 2, text(r));
        check(readAll(trash / "directorysizes") == "4096 1700000002 keep\n", "left: " + readAll(trash / "directorysizes"));
        check(present(trash / "files/keep") && present(trash / "info/keep.trashinfo"), "keep stays");
    });
}
