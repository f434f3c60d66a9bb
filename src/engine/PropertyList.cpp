#include "engine/PropertyList.h"

#include "platform/RegularFile.h"

#include <plist/plist.h>

#include <QDateTime>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kelvra::PropertyList {
namespace {

// libplist 2.2 counts dates from 2001-01-01 00:00:00 UTC.
constexpr qint64 appleEpochOffset = 978307200;

QVariant convert(plist_t node, int depth)
{
    if (!node || depth > 64)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return qint64(v);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        QString out = s ? QString::fromUtf8(s) : QString();
        free(s);
        return out;
    }
    case PLIST_KEY: {
        char* s = nullptr;
        plist_get_key_val(node, &s);
        QString out = s ? QString::fromUtf8(s) : QString();
        free(s);
        return out;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        QByteArray out(d, qsizetype(len));
        free(d);
        return out;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return QDateTime::fromMSecsSinceEpoch((qint64(sec) + appleEpochOffset) * 1000 + usec / 1000, Qt::UTC);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i)
            list.append(convert(plist_array_get_item(node, i), depth + 1));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it)
            return map;
        for (;;) {
            char* key = nullptr;
            plist_t val = nullptr;
            plist_dict_next_item(node, it, &key, &val);
            if (!val) {
                free(key);
                break;
            }
            map.insert(key ? QString::fromUtf8(key) : QString(), convert(val, depth + 1));
            free(key);
        }
        free(it);
        return map;
    }
    default:
        return {};
    }
}

// libplist builds and frees nested containers recursively, so a list nested a hundred
// thousand levels deep (a few hundred kilobytes) overflows the stack. Real property lists
// nest a handful of levels; anything deeper than this is refused before parsing.
constexpr int maxNesting = 256;

std::size_t skipPast(const QByteArray& b, qsizetype from, const char* end)
{
    const qsizetype at = b.indexOf(end, from);
    return at < 0 ? std::size_t(b.size()) : std::size_t(at + qstrlen(end));
}

// Deepest nesting of <array> and <dict> elements; comments, CDATA and declarations are
// passed over.
int xmlNesting(const QByteArray& b)
{
    int depth = 0, deepest = 0;
    const qsizetype n = b.size();
    for (qsizetype i = b.indexOf('<'); i >= 0 && i < n; i = b.indexOf('<', i)) {
        if (QByteArrayView(b).sliced(i).startsWith("<!--")) {
            i = qsizetype(skipPast(b, i + 4, "-->"));
            continue;
        }
        if (QByteArrayView(b).sliced(i).startsWith("<![CDATA[")) {
            i = qsizetype(skipPast(b, i + 9, "]]>"));
            continue;
        }
        const qsizetype close = b.indexOf('>', i);
        if (close < 0)
            break;
        const QByteArrayView tag = QByteArrayView(b).sliced(i + 1, close - i - 1);
        const auto named = [&](QByteArrayView t, const char* name) {
            const qsizetype len = qstrlen(name);
            return t.startsWith(name) && (t.size() == len || t[len] == '/' || t[len] == ' '
                                          || t[len] == '\t' || t[len] == '\n' || t[len] == '\r');
        };
        if (named(tag, "/array") || named(tag, "/dict")) {
            --depth;
        } else if ((named(tag, "array") || named(tag, "dict")) && !tag.endsWith('/')) {
            deepest = std::max(deepest, ++depth);
            if (deepest > maxNesting)
                return deepest;
        }
        i = close + 1;
    }
    return deepest;
}

// Deepest nesting of arrays, sets and dictionaries of a binary property list, following the
// object references from the top object; a reference cycle counts as too deep. -1 when the
// trailer or the offset table is malformed (libplist then refuses the bytes itself).
int binaryNesting(const QByteArray& b)
{
    const auto* d = reinterpret_cast<const unsigned char*>(b.constData());
    const std::uint64_t size = std::uint64_t(b.size());
    if (size < 8 + 32)
        return -1;
    const auto be = [&](std::uint64_t at, unsigned width, std::uint64_t& out) {
        if (width == 0 || width > 8 || at > size || width > size - at)
            return false;
        out = 0;
        for (unsigned k = 0; k < width; ++k)
            out = (out << 8) | d[at + k];
        return true;
    };
    const std::uint64_t trailer = size - 32;
    const unsigned offsetSize = d[trailer + 6], refSize = d[trailer + 7];
    std::uint64_t count = 0, top = 0, table = 0;
    if (!be(trailer + 8, 8, count) || !be(trailer + 16, 8, top) || !be(trailer + 24, 8, table))
        return -1;
    if (offsetSize == 0 || offsetSize > 8 || refSize == 0 || refSize > 8 || top >= count
        || count > size / offsetSize || table > size)
        return -1;

    // The references of a container object, or none for any other object.
    const auto children = [&](std::uint64_t object, std::vector<std::uint64_t>& refs) {
        refs.clear();
        std::uint64_t at = 0;
        if (!be(table + object * offsetSize, offsetSize, at) || at >= size)
            return false;
        const unsigned type = d[at] >> 4;
        if (type != 0xA && type != 0xC && type != 0xD)
            return true;
        std::uint64_t n = d[at] & 0x0F;
        ++at;
        if (n == 0x0F) {
            if (at >= size || (d[at] >> 4) != 0x1)
                return false;
            const unsigned width = 1u << (d[at] & 0x0F);
            if (!be(at + 1, width, n))
                return false;
            at += 1 + width;
        }
        const std::uint64_t total = type == 0xD ? n * 2 : n;
        if (n > size || total > (size - std::min(at, size)) / refSize)
            return false;
        refs.reserve(std::size_t(total));
        for (std::uint64_t k = 0; k < total; ++k) {
            std::uint64_t r = 0;
            if (!be(at + k * refSize, refSize, r) || r >= count)
                return false;
            refs.push_back(r);
        }
        return true;
    };

    // Depth-first without recursion. depth[]: 0 not reached yet, -1 on the current path,
    // otherwise the finished object's own nesting (1 for anything that is not a container).
    std::vector<std::int16_t> depth(std::size_t(count), 0);
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
        int deepest = 0;   // deepest finished child
    };
    std::vector<Frame> path;
    std::vector<std::uint64_t> refs;
    const auto enter = [&](std::uint64_t object) {
        if (!children(object, refs))
            return false;
        depth[std::size_t(object)] = -1;
        path.push_back({object, refs});
        return true;
    };
    if (!enter(top))
        return -1;
    while (!path.empty()) {
        if (int(path.size()) > maxNesting)
            return int(path.size());
        Frame& f = path.back();
        if (f.next == f.refs.size()) {
            const int own = f.deepest + 1;
            depth[std::size_t(f.object)] = std::int16_t(own);
            path.pop_back();
            if (!path.empty())
                path.back().deepest = std::max(path.back().deepest, own);
            continue;
        }
        const std::uint64_t child = f.refs[f.next++];
        const int known = depth[std::size_t(child)];
        if (known == -1)
            return maxNesting + 1;   // a reference cycle
        if (known > 0)
            f.deepest = std::max(f.deepest, known);
        else if (!enter(child))
            return -1;
    }
    return depth[std::size_t(top)];
}

} // namespace

std::optional<QVariant> parse(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const bool binary = bytes.startsWith("bplist00");
    if ((binary ? binaryNesting(bytes) : xmlNesting(bytes)) > maxNesting)
        return std::nullopt;
    plist_t root = nullptr;
    if (binary) {
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    } else {
        // The XML reader wants a terminated buffer; QByteArray always has one.
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    }
    if (!root)
        return std::nullopt;
    QVariant v = convert(root, 0);
    plist_free(root);
    if (!v.isValid())
        return std::nullopt;
    return v;
}

std::optional<QVariant> read(const std::filesystem::path& file)
{
    auto bytes = Platform::readRegularFile(file, maxFileSize);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

QVariantMap readDictionary(const std::filesystem::path& file)
{
    auto v = read(file);
    if (!v || v->typeId() != QMetaType::QVariantMap)
        return {};
    return v->toMap();
}

} // namespace kelvra::PropertyList
