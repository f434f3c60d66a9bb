/*
 * Lists the mounts this process sees by parsing /proc/self/mountinfo anew on each call.
 * mountPoints filters that list by type and removes repeats, while isMountPoint searches it
 * unfiltered, so /proc is a mount point there yet absent from the list. If the file cannot be
 * read, the list is empty and isMountPoint answers false.
 */
#include "platform/Mounts.h"

#include <QSet>
#include <QString>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvra::Platform {
namespace {

// mountinfo writes space, tab, newline and backslash in names as \ooo.
std::string unescaped(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Three characters must follow the backslash: "My\040Disk" becomes "My Disk", octal 40
        // being 32, the space. Anything else is copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.find_first_not_of("01234567") == std::string::npos) {
                out += char(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

struct Mount {
    std::string point;
    std::string type;
};

std::vector<Mount> mounts()
{
    std::vector<Mount> out;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root point options [optional...] - type source super
        std::istringstream fields(line);
        std::string id, parent, dev, root, point, field;
        if (!(fields >> id >> parent >> dev >> root >> point))
            continue;
        // The number of optional fields varies, so the type is found by the lone "-" before it.
        while (fields >> field && field != "-") {}
        std::string type;
        fields >> type;
        out.push_back({unescaped(point), type});
    }
    return out;
}

bool isKernelInterface(const std::string& type)
{
    static const QSet<QString> types{"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                     "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "configfs",
                                     "fusectl", "autofs", "binfmt_misc", "efivarfs", "nsfs", "rpc_pipefs",
                                     "selinuxfs"};
    return types.contains(QString::fromStdString(type));
}

} // namespace

std::vector<std::filesystem::path> mountPoints()
{
    std::vector<std::filesystem::path> out;
    QSet<QByteArray> seen;
    for (const Mount& m : mounts()) {
        if (isKernelInterface(m.type))
            continue;
        // Compared as bytes, so names that are not valid UTF-8 stay distinct. File systems stacked
        // on one point give one entry.
        const QByteArray key = QByteArray::fromStdString(m.point);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.emplace_back(m.point);
    }
    return out;
}

// Compares text exactly: "/mnt/" does not match "/mnt", and links are not resolved.
bool isMountPoint(const std::filesystem::path& path)
{
    for (const Mount& m : mounts())
        if (m.point == path.native())
            return true;
    return false;
}

std::span<const std::string_view> kernelFileSystemRoots()
{
    static constexpr std::array<std::string_view, 4> roots{"/proc", "/sys", "/dev", "/run"};
    return roots;
}

} // namespace kelvra::Platform
