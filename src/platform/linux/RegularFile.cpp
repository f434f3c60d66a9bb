/*
 * Reads a whole regular file into memory under a size limit, checking type and size on the opened
 * descriptor rather than the path, so the file checked is the file read.
 */
#include "platform/RegularFile.h"

#include "platform/Fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::Platform {

std::optional<QByteArray> readRegularFile(const std::filesystem::path& file, std::int64_t limit,
                                          bool followLink, unsigned* mode)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which the type check then
    // turns away.
    const Fd opened(::open(file.c_str(), O_RDONLY | (followLink ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!opened.valid())
        return std::nullopt;
    const int fd = opened.get();
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return std::nullopt;
    QByteArray data;
    data.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    // A file that shrank after fstat() gives its shorter content, not an error.
    data.resize(got);
    if (mode)
        *mode = st.st_mode;
    return data;
}

} // namespace kelvra::Platform
