#include "engine/PropertyList.h"

#include <QDateTime>

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

// An XML property list of `depth` arrays, one inside the other, with a string at the bottom.
QByteArray nestedXml(int depth, const QByteArray& extra = {})
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + extra + QByteArray("<array>").repeated(depth)
         + "<string>x</string>" + QByteArray("</array>").repeated(depth) + "</plist>";
}

// A binary property list of `depth` arrays, each holding the next; the last is empty.
// With `cycle`, the last array holds the first one again.
QByteArray nestedBinary(int depth, bool cycle = false)
{
    QByteArray data("bplist00");
    std::vector<quint32> offsets;
    const auto be32 = [&](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.append(char((v >> shift) & 0xFF));
    };
    for (int i = 0; i < depth; ++i) {
        offsets.push_back(quint32(data.size()));
        if (i + 1 < depth || cycle) {
            data.append(char(0xA1));
            be32(i + 1 < depth ? quint32(i + 1) : 0);
        } else {
            data.append(char(0xA0));
        }
    }
    const quint32 table = quint32(data.size());
    for (quint32 o : offsets)
        be32(o);
    data.append(QByteArray(6, 0));
    data.append(char(4));   // offset size
    data.append(char(4));   // reference size
    for (quint64 v : {quint64(depth), quint64(0), quint64(table)}) {
        for (int shift = 56; shift >= 0; shift -= 8)
            data.append(char((v >> shift) & 0xFF));
    }
    return data;
}

int depthOf(QVariant v)
{
    int d = 0;
    while (v.typeId() == QMetaType::QVariantList) {
        ++d;
        const QVariantList l = v.toList();
        if (l.isEmpty())
            break;
        v = l.first();
    }
    return d;
}

} // namespace

// Lists nested far deeper than any real property list are refused instead of overflowing the
// parser's stack; ordinary nesting still reads.
TEST(PropertyList, NestingIsBoundedInBothForms)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int depth;   // expected nesting, 0: refused
    };
    const Case cases[] = {
        {"xml, shallow", nestedXml(3), 3},
        {"xml, 200 levels", nestedXml(200), 200},
        {"xml, 200000 levels", nestedXml(200000), 0},
        {"xml, nesting inside a comment does not count",
         nestedXml(2, "<!--" + QByteArray("<array>").repeated(1000) + "-->"), 2},
        {"binary, shallow", nestedBinary(3), 3},
        {"binary, 200 levels", nestedBinary(200), 200},
        {"binary, 200000 levels", nestedBinary(200000), 0},
        {"binary, reference cycle", nestedBinary(3, true), 0},
        {"binary, truncated", nestedBinary(3).left(20), 0},
    };
    for (const Case& c : cases) {
        const auto v = PropertyList::parse(c.bytes);
        if (c.depth == 0) {
            EXPECT_FALSE(v.has_value()) << c.what;
        } else {
            ASSERT_TRUE(v.has_value()) << c.what;
            // convert() keeps 64 levels; deeper values are dropped, not the file.
            EXPECT_EQ(depthOf(*v), std::min(c.depth, 65)) << c.what;
        }
    }
}

TEST(PropertyList, DictionaryValuesAndDates)
{
    const QByteArray xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>Device Name</key><string>iPhone của Lan</string>"
        "<key>Last Backup Date</key><date>2024-03-01T10:00:00Z</date>"
        "<key>Items</key><array><integer>7</integer><true/><array/></array>"
        "</dict></plist>";
    const auto v = PropertyList::parse(xml);
    ASSERT_TRUE(v.has_value());
    const QVariantMap m = v->toMap();
    EXPECT_EQ(m.value("Device Name").toString(), QStringLiteral("iPhone của Lan"));
    EXPECT_EQ(m.value("Last Backup Date").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    const QVariantList items = m.value("Items").toList();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].toLongLong(), 7);
    EXPECT_EQ(items[1].toBool(), true);
    EXPECT_EQ(items[2].typeId(), QMetaType::QVariantList);
}

namespace {

// A binary property list built object by object, references and offsets four bytes wide.
struct BinaryList {
    std::vector<QByteArray> objects;

    static QByteArray be(quint64 v, int width)
    {
        QByteArray out;
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xFF));
        return out;
    }
    static QByteArray marker(unsigned type, quint64 n)
    {
        if (n < 15)
            return QByteArray(1, char((type << 4) | n));
        return QByteArray(1, char((type << 4) | 0x0F)) + char(0x13) + be(n, 8);
    }
    quint32 add(const QByteArray& object)
    {
        objects.push_back(object);
        return quint32(objects.size() - 1);
    }
    quint32 ascii(const QByteArray& s) { return add(marker(0x5, quint64(s.size())) + s); }
    quint32 utf16(const QString& s)
    {
        QByteArray units;
        for (QChar c : s)
            units += be(c.unicode(), 2);
        return add(marker(0x6, quint64(s.size())) + units);
    }
    quint32 date(double seconds) { return add(QByteArray(1, char(0x33)) + be(std::bit_cast<quint64>(seconds), 8)); }
    quint32 array(const std::vector<quint32>& refs)
    {
        QByteArray o = marker(0xA, refs.size());
        for (quint32 r : refs)
            o += be(r, 4);
        return add(o);
    }
    quint32 dict(const std::vector<std::pair<quint32, quint32>>& entries)
    {
        QByteArray o = marker(0xD, entries.size());
        for (const auto& e : entries)
            o += be(e.first, 4);
        for (const auto& e : entries)
            o += be(e.second, 4);
        return add(o);
    }
    QByteArray bytes(quint32 top) const
    {
        QByteArray data("bplist00");
        QByteArray table;
        for (const QByteArray& o : objects) {
            table += be(quint64(data.size()), 4);
            data += o;
        }
        const quint64 at = quint64(data.size());
        data += table + QByteArray(6, 0) + char(4) + char(4) + be(objects.size(), 8) + be(top, 8) + be(at, 8);
        return data;
    }
};

// `levels` arrays, each holding the next one twice: a few bytes per level that expand to
// 2^levels leaves.
QByteArray doublingBinary(int levels)
{
    BinaryList b;
    quint32 next = b.ascii("x");
    for (int i = 0; i < levels; ++i)
        next = b.array({next, next});
    return b.bytes(next);
}

} // namespace

// libplist builds a copy for every reference: what a list may expand to is bounded before it
// sees the list, counting every reference and the bytes of every payload.
TEST(PropertyList, SharedObjectsExpandWithinBounds)
{
    const QByteArray big(100 * 1024, 'a');
    BinaryList manyRefs;
    const quint32 s = manyRefs.ascii(big);
    const QByteArray bigString = manyRefs.bytes(manyRefs.array(std::vector<quint32>(200, s)));   // 20 MB

    // Dictionaries sharing their keys, as writers store them: well within bounds.
    BinaryList shared;
    const quint32 key = shared.ascii("CFBundleName"), value = shared.utf16(QStringLiteral("Lịch"));
    std::vector<quint32> dicts;
    for (int i = 0; i < 1000; ++i)
        dicts.push_back(shared.dict({{key, value}}));
    const QByteArray sharedKeys = shared.bytes(shared.array(dicts));

    EXPECT_FALSE(PropertyList::parse(doublingBinary(20)).has_value()) << "a million values";
    EXPECT_FALSE(PropertyList::parse(doublingBinary(62)).has_value()) << "sums saturate";
    EXPECT_FALSE(PropertyList::parse(bigString).has_value()) << "20 MB of one string";

    const auto doubled = PropertyList::parse(doublingBinary(12));
    ASSERT_TRUE(doubled.has_value());
    EXPECT_EQ(depthOf(*doubled), 12);
    EXPECT_EQ(doubled->toList().size(), 2);

    const auto keys = PropertyList::parse(sharedKeys);
    ASSERT_TRUE(keys.has_value());
    const QVariantList list = keys->toList();
    ASSERT_EQ(list.size(), 1000);
    EXPECT_EQ(list.back().toMap().value("CFBundleName").toString(), QStringLiteral("Lịch"));
}

// libplist asserts (and aborts the process) when a string or key it hands out holds a NUL.
TEST(PropertyList, StringsAndKeysWithNulAreRefused)
{
    const auto withNul = [](const char* before, const char* after) {
        return QByteArray(before) + '\0' + QByteArray(after);
    };
    BinaryList key;
    const QByteArray keyWithNul = key.bytes(key.dict({{key.ascii(withNul("a", "b")), key.ascii("v")}}));
    BinaryList value;
    const QByteArray asciiWithNul = value.bytes(value.array({value.ascii(withNul("", ""))}));
    BinaryList unicode;
    const QByteArray utf16WithNul = unicode.bytes(unicode.utf16(QString(reinterpret_cast<const QChar*>(u"L\0n"), 3)));
    const QByteArray refused[] = {
        withNul("<plist><string>", "</string></plist>"),
        withNul("<plist><dict><key>a", "</key><string>v</string></dict></plist>"),
        keyWithNul,
        asciiWithNul,
        utf16WithNul,
    };
    for (const QByteArray& bytes : refused)
        EXPECT_FALSE(PropertyList::parse(bytes).has_value()) << bytes.toHex().left(80).constData();

    BinaryList fine;
    const auto v = PropertyList::parse(fine.bytes(fine.dict({{fine.ascii("Name"), fine.utf16(QStringLiteral("Lan"))}})));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->toMap().value("Name").toString(), QStringLiteral("Lan"));
}

// The largest array the bounds allow reads whole and in order (each item looked up from the
// start of the list, an array this long took seconds).
TEST(PropertyList, LongArraysReadWhole)
{
    BinaryList b;
    std::vector<quint32> refs;
    for (int i = 0; i < 16; ++i)
        refs.push_back(b.ascii(QByteArray::number(i)));
    std::vector<quint32> items;
    for (std::uint64_t i = 0; i + 1 < PropertyList::maxObjects; ++i)
        items.push_back(refs[i % 16]);
    const auto v = PropertyList::parse(b.bytes(b.array(items)));
    ASSERT_TRUE(v.has_value());
    const QVariantList list = v->toList();
    ASSERT_EQ(std::uint64_t(list.size()), PropertyList::maxObjects - 1);
    EXPECT_EQ(list[17].toString(), QStringLiteral("1"));
    EXPECT_EQ(list.back().toString(), QString::number((PropertyList::maxObjects - 2) % 16));
}

// Dates far from 2001 read as written in both forms, not wrapped through 32-bit seconds.
TEST(PropertyList, DatesOutsideThirtyTwoBitSeconds)
{
    const QDateTime dates[] = {
        QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(1932, 12, 13), QTime(20, 45, 52), Qt::UTC),
        QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1), Qt::UTC),
        QDateTime(QDate(2069, 1, 19), QTime(3, 14, 7), Qt::UTC),
        QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(3000, 6, 30), QTime(12, 30, 15), Qt::UTC),
    };
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    for (const QDateTime& date : dates) {
        const QByteArray xml = "<plist><date>" + date.toString(Qt::ISODate).toLatin1() + "</date></plist>";
        BinaryList b;
        const QByteArray binary = b.bytes(b.date(double(reference.secsTo(date))));
        for (const QByteArray& bytes : {xml, binary}) {
            const auto v = PropertyList::parse(bytes);
            ASSERT_TRUE(v.has_value()) << date.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(v->toDateTime(), date) << (bytes.startsWith("bplist") ? "binary " : "xml ")
                                             << v->toDateTime().toString(Qt::ISODate).toStdString();
        }
    }
}
