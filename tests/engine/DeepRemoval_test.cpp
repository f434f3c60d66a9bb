#include "engine/Cleaner.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/Scanners.h"
#include "support/FakeHome.h"
#include "support/FolderChain.h"
#include "support/Outcomes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace kelvra;
using kelvra::test::allocated;
using kelvra::test::FakeHome;
using kelvra::test::FolderChain;

namespace {

constexpr int levels = 40'000;
constexpr std::int64_t bottom = 70'000;

// Far fewer descriptors than the chain has levels, for the span of a test.
struct FewDescriptors {
    rlimit old{};
    FewDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &old);
        rlimit low = old;
        low.rlim_cur = 256;
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~FewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &old); }
};

struct FreedesktopHome {
    FreedesktopHome() { HomeRoots::setStyleForTesting(Platform::HomeStyle::freedesktop); }
    ~FreedesktopHome() { HomeRoots::setStyleForTesting(std::nullopt); }
};

// Gives the chain's bottom file "f" a second name `outside`, reached with *at calls.
void linkBottomFile(const FolderChain& chain, const std::filesystem::path& outside)
{
    int fd = ::open(chain.top().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 1; i < levels && fd >= 0; ++i) {
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::linkat(fd, "f", AT_FDCWD, outside.c_str(), 0), 0);
    ::close(fd);
}

bool present(const std::filesystem::path& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

std::vector<QString> reasons(const CleanReport& r)
{
    std::vector<QString> out;
    for (const auto& f : r.failures)
        out.push_back(f.name + ": " + f.reason);
    return out;
}

} // namespace

// Deleted for good, a chain far deeper than the descriptors at hand (or a stack could
// follow) goes whole; its file, with another name elsewhere, stays there and gives nothing back.
TEST(DeepRemoval, ChainDeletedForGood)
{
    FakeHome h;
    FolderChain chain(h.dir("Documents/chain"), levels, bottom);
    const auto keep = h / "Documents/keep.bin";
    linkBottomFile(chain, keep);
    const std::int64_t expected = chain.allocated() - allocated(keep);
    ScanItem item;
    item.name = QStringLiteral("chain");
    item.paths = {chain.top()};
    item.mode = RemovalMode::delete_;
    ScanContext ctx;
    CleanReport r;
    {
        const FewDescriptors few;
        r = Cleaner::clean({item}, ctx, Cleaner::FinderFallback::no);
    }
    EXPECT_TRUE(r.failures.empty()) << reasons(r).front().toStdString();
    EXPECT_FALSE(present(chain.top()));
    EXPECT_EQ(r.freed, expected);
    EXPECT_EQ(ctx.bytes(), expected);
    EXPECT_EQ(std::filesystem::file_size(keep), std::uintmax_t(bottom));
}

// Emptying a Trash that holds such a chain removes the chain and its record.
TEST(DeepRemoval, TrashHoldingAChainIsEmptied)
{
    FakeHome h;
    const FreedesktopHome style;
    FolderChain chain(h.dir("Documents"), levels, bottom);
    chain.moveTo(h.dir(".local/share/Trash/files"));
    const auto record = h.file(".local/share/Trash/info/d.trashinfo",
                               std::string("[Trash Info]\nPath=/tmp/d\nDeletionDate=2026-12-01T10:00:00\n"));
    const std::int64_t expected = chain.allocated() + allocated(record);

    ScanContext scanContext;
    const ScanOutcome trash = Scanners::trash(scanContext);
    ASSERT_EQ(trash.categories.size(), 1u);
    const ScanItem* entry = kelvra::test::item(&trash.categories[0], QStringLiteral("d"));
    ASSERT_TRUE(entry);
    ScanContext ctx;
    CleanReport r;
    {
        const FewDescriptors few;
        r = Cleaner::clean({*entry}, ctx, Cleaner::FinderFallback::no);
    }
    EXPECT_TRUE(r.failures.empty()) << reasons(r).front().toStdString();
    EXPECT_FALSE(present(h / ".local/share/Trash/files/d"));
    EXPECT_FALSE(present(record));
    EXPECT_EQ(r.freed, expected);
}
