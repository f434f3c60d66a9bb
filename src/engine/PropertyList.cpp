#include "engine/PropertyList.h"

#include "platform/RegularFile.h"

#include <plist/plist.h>

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kelvra::PropertyList {
namespace {

// libplist 2.2 counts dates from 2001-01-01 00:00:00 UTC.
constexpr qint64 appleEpochOffset = 978307200;

// libplist hands dates out as 32-bit seconds, which wrap outside 1933-2069; seconds at either
// end of that range are read again from the full value its binary writer keeps (a marker
// byte, then a big-endian double of seconds). Absent for a value no calendar holds.
std::optional<QDateTime> dateOf(plist_t node)
{
    int32_t sec = 0, usec = 0;
    plist_get_date_val(node, &sec, &usec);
    double seconds = double(sec) + usec / 1e6;
    if (sec == std::numeric_limits<int32_t>::min() || sec == std::numeric_limits<int32_t>::max()) {
        char* bin = nullptr;
        uint32_t len = 0;
        plist_to_bin(node, &bin, &len);
        const auto* raw = reinterpret_cast<const unsigned char*>(bin);
        const bool read = raw && len >= 8 + 9 && raw[8] == 0x33;
        if (read) {
            std::uint64_t bits = 0;
            for (int k = 0; k < 8; ++k)
                bits = (bits << 8) | raw[9 + k];
            seconds = std::bit_cast<double>(bits);
        }
        plist_to_bin_free(bin);
        if (!read)
            return std::nullopt;
    }
    // Within a few hundred thousand years; QDateTime holds far more.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
        return std::nullopt;
    const auto msecs = std::llround(seconds * 1000) + appleEpochOffset * 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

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
        // By length: the string reader asserts that no NUL is inside.
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(node, &len);
        return s ? QString::fromUtf8(s, qsizetype(len)) : QString();
    }
    case PLIST_KEY: {
        char* s = nullptr;
        plist_get_key_val(node, &s);
        QString out = s ? QString::fromUtf8(s) : QString();
        free(s);
        return out;
    }
    case PLIST_DATA: {
        uint64_t len = 0;
        const char* d = plist_get_data_ptr(node, &len);
        return d ? QByteArray(d, qsizetype(len)) : QByteArray();
    }
    case PLIST_DATE: {
        const auto date = dateOf(node);
        return date ? QVariant(*date) : QVariant();
    }
    case PLIST_ARRAY: {
        // Through the iterator: asking for item i walks the list from its start.
        QVariantList list;
        list.reserve(qsizetype(plist_array_get_size(node)));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        if (!it)
            return list;
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            list.append(convert(item, depth + 1));
        }
        free(it);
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

// An XML list within the bounds: nesting of <array> and <dict>, and the number of elements;
// comments, CDATA and declarations are passed over. A NUL byte (which XML forbids) makes
// libplist abort when the string is read back, so it refuses the list too.
bool xmlWithinBounds(const QByteArray& b)
{
    if (b.contains('\0'))
        return false;
    int depth = 0;
    std::uint64_t elements = 0;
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
        if (!tag.empty() && tag[0] != '/' && tag[0] != '!' && tag[0] != '?' && ++elements > maxObjects)
            return false;
        if (named(tag, "/array") || named(tag, "/dict")) {
            --depth;
        } else if ((named(tag, "array") || named(tag, "dict")) && !tag.endsWith('/')) {
            if (++depth > maxNesting)
                return false;
        }
        i = close + 1;
    }
    return true;
}

// A binary list within the bounds, following the object references from the top object
// (what libplist reads): nesting of arrays, sets and dictionaries (a reference cycle counts
// as too deep), values and payload bytes counted once per reference, and no string or key
// holding a NUL. A list this can't read (a malformed trailer, offset table or object) is
// refused too, so nothing unbounded slips past.
bool binaryWithinBounds(const QByteArray& b)
{
    const auto* d = reinterpret_cast<const unsigned char*>(b.constData());
    const std::uint64_t size = std::uint64_t(b.size());
    if (size < 8 + 32)
        return false;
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
        return false;
    // A writer stores each distinct object once, so more objects than values allowed can't
    // be within bounds (and the tables below stay small).
    if (offsetSize == 0 || offsetSize > 8 || refSize == 0 || refSize > 8 || top >= count
        || count > maxObjects || table > size)
        return false;

    // One object: its type, its count (elements, bytes or UTF-16 units) and where its
    // contents start.
    struct Object {
        unsigned type = 0;
        std::uint64_t n = 0;
        std::uint64_t at = 0;
    };
    const auto object = [&](std::uint64_t index, Object& o) {
        if (!be(table + index * offsetSize, offsetSize, o.at) || o.at >= size)
            return false;
        o.type = d[o.at] >> 4;
        o.n = d[o.at] & 0x0F;
        ++o.at;
        const bool counted = (o.type >= 0x4 && o.type <= 0x7) || (o.type >= 0xA && o.type <= 0xD);
        if (counted && o.n == 0x0F) {
            if (o.at >= size || (d[o.at] >> 4) != 0x1)
                return false;
            const unsigned width = 1u << (d[o.at] & 0x0F);
            if (!be(o.at + 1, width, o.n))
                return false;
            o.at += 1 + width;
        }
        return o.n <= size;
    };
    // The payload bytes of a leaf; false for a string holding a NUL or contents past the end.
    const auto payload = [&](const Object& o, std::uint64_t& bytes) {
        const std::uint64_t width = o.type == 0x6 ? 2 : 1;
        bytes = 0;
        if (o.type < 0x4 || o.type > 0x7)
            return true;
        bytes = o.n * width;
        if (bytes > size - o.at)
            return false;
        if (o.type == 0x4)
            return true;
        for (std::uint64_t k = 0; k < bytes; k += width) {
            if (d[o.at + k] == 0 && (width == 1 || d[o.at + k + 1] == 0))
                return false;
        }
        return true;
    };
    const auto references = [&](const Object& o, std::vector<std::uint64_t>& refs) {
        refs.clear();
        const std::uint64_t total = o.type == 0xD ? o.n * 2 : o.n;
        if (total > (size - o.at) / refSize)
            return false;
        refs.reserve(std::size_t(total));
        for (std::uint64_t k = 0; k < total; ++k) {
            std::uint64_t r = 0;
            if (!be(o.at + k * refSize, refSize, r) || r >= count)
                return false;
            refs.push_back(r);
        }
        return true;
    };
    // Sums stop just past the bound, so they never overflow.
    const auto add = [](std::uint64_t a, std::uint64_t b, std::uint64_t bound) { return std::min(a + b, bound + 1); };

    // Depth-first without recursion, each object's expansion worked out once.
    // state: 0 not reached yet, 1 on the current path, 2 finished.
    struct Expansion {
        std::uint32_t objects = 0;
        std::uint32_t bytes = 0;
        std::int16_t nesting = 0;
        std::int8_t state = 0;
    };
    std::vector<Expansion> done(static_cast<std::size_t>(count));
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
        std::uint64_t objects = 1;
        std::uint64_t bytes = 0;
        int deepest = 0;   // deepest finished child
    };
    std::vector<Frame> path;
    std::vector<std::uint64_t> refs;
    // Enters a container, or finishes a leaf at once; false when the object can't be read.
    const auto visit = [&](std::uint64_t index, Expansion& out) {
        Object o;
        if (!object(index, o))
            return false;
        if (o.type >= 0xA && o.type <= 0xD) {
            if (o.type == 0xB || !references(o, refs))
                return false;
            done[std::size_t(index)].state = 1;
            path.push_back({index, refs});
            return true;
        }
        std::uint64_t bytes = 0;
        if (!payload(o, bytes))
            return false;
        out = {1, std::uint32_t(std::min(bytes, maxPayloadBytes + 1)), 1, 2};
        done[std::size_t(index)] = out;
        return true;
    };
    Expansion leaf;
    if (!visit(top, leaf))
        return false;
    while (!path.empty()) {
        if (int(path.size()) > maxNesting)
            return false;
        Frame& f = path.back();
        if (f.objects > maxObjects || f.bytes > maxPayloadBytes)
            return false;   // every enclosing container holds at least as much
        if (f.next == f.refs.size()) {
            const Expansion own{std::uint32_t(f.objects), std::uint32_t(f.bytes), std::int16_t(f.deepest + 1), 2};
            done[std::size_t(f.object)] = own;
            path.pop_back();
            if (!path.empty()) {
                Frame& parent = path.back();
                parent.objects = add(parent.objects, own.objects, maxObjects);
                parent.bytes = add(parent.bytes, own.bytes, maxPayloadBytes);
                parent.deepest = std::max(parent.deepest, int(own.nesting));
            }
            continue;
        }
        const std::uint64_t child = f.refs[f.next++];
        const Expansion known = done[std::size_t(child)];
        if (known.state == 1)
            return false;   // a reference cycle
        Expansion reached = known;
        if (known.state == 0) {
            if (!visit(child, reached))
                return false;
            if (reached.state != 2)
                continue;   // a container entered: finished later
        }
        Frame& g = path.back();   // visit() may have moved the frames
        g.objects = add(g.objects, reached.objects, maxObjects);
        g.bytes = add(g.bytes, reached.bytes, maxPayloadBytes);
        g.deepest = std::max(g.deepest, int(reached.nesting));
    }
    const Expansion& whole = done[std::size_t(top)];
    return whole.objects <= maxObjects && whole.bytes <= maxPayloadBytes;
}

} // namespace

std::optional<QVariant> parse(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const bool binary = bytes.startsWith("bplist00");
    if (!(binary ? binaryWithinBounds(bytes) : xmlWithinBounds(bytes)))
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
