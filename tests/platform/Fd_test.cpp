#include "platform/Fd.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <memory>
#include <type_traits>
#include <utility>

using kelvra::Platform::Fd;

static_assert(!std::is_copy_constructible_v<Fd> && !std::is_copy_assignable_v<Fd>,
              "a copy would close the descriptor twice");
static_assert(std::is_nothrow_move_constructible_v<Fd> && std::is_nothrow_move_assignable_v<Fd>);

namespace {
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }
}

// Ownership passes along every move and the descriptor is closed once, by its last owner;
// whatever an owner held before taking another is closed at that moment.
TEST(Fd, ClosesOnceByItsLastOwner)
{
    const int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    const int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    {
        Fd last(other);
        {
            Fd first(raw);
            Fd second(std::move(first));
            EXPECT_FALSE(first.valid());
            last = std::move(second);
            EXPECT_FALSE(isOpen(other));   // replaced, so closed
            EXPECT_TRUE(isOpen(raw));      // the moved-from owners closed nothing
        }
        EXPECT_TRUE(isOpen(raw));
        EXPECT_EQ(last.get(), raw);
    }
    EXPECT_FALSE(isOpen(raw));
}

// A failed open stored with reset() still tells why it failed, even when an open descriptor
// was closed to make room for it.
TEST(Fd, ResetKeepsTheErrorOfAFailedOpen)
{
    Fd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    fd.reset(::open("/nonexistent-kelvra-path/x", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(fd.valid());
    EXPECT_EQ(errno, ENOENT);

    const int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    Fd owner(raw);
    EXPECT_EQ(owner.release(), raw);
    EXPECT_FALSE(owner.valid());
    EXPECT_TRUE(isOpen(raw));
    ::close(raw);
}

// close() reports the close and gives the number up: once the system hands the same number
// out again, neither a second close() nor the owner's end touches it.
TEST(Fd, CloseNowReportsAndGivesTheNumberUp)
{
    auto owner = std::make_unique<Fd>(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int raw = owner->get();
    ASSERT_GE(raw, 0);
    EXPECT_EQ(owner->close(), 0);
    EXPECT_FALSE(owner->valid());
    const int reused = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(reused, raw);   // the lowest free number
    EXPECT_EQ(owner->close(), 0);
    owner.reset();
    EXPECT_TRUE(isOpen(reused));
    ::close(reused);

    Fd notOpen(reused);
    EXPECT_EQ(notOpen.close(), -1);
    EXPECT_EQ(errno, EBADF);
}
