#pragma once
// An open file descriptor with exactly one owner: closed when the owner goes, moved but never
// copied, so no copy can close it a second time. -1 means none. Not shared between threads.

#include <cerrno>
#include <unistd.h>

namespace kelvra::Platform {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) noexcept : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up without closing it; the caller owns it from then on.
    int release() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    // Closes what is held now and says how that went: 0, or -1 with errno. For a file just
    // written, whose last write error may only show at its close. Holds none afterwards.
    int close() noexcept
    {
        const int fd = release();
        return fd < 0 ? 0 : ::close(fd);
    }

    // Closes what is held and takes fd. errno is kept, so `reset(::openat(...))` followed by
    // a check of valid() still reports why the open failed.
    void reset(int fd = -1) noexcept
    {
        if (fd_ >= 0 && fd_ != fd) {
            const int saved = errno;
            ::close(fd_);
            errno = saved;
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

} // namespace kelvra::Platform
