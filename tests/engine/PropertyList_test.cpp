#include "engine/PropertyList.h"

#include <QDateTime>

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
