/*
 * Runs small RSS feeds through the appcast parser and checks which release it picks, what it
 * ignores and how it copes with truncated, malformed or oversized input. Most feeds come from
 * feed, which wraps item markup in a channel, and latestVersion flattens the chosen release to one
 * string so that a table of cases can share a single loop. One test calls the handler's callbacks
 * by hand, because the text buffer can only be watched between events. The last test passes a feed
 * on to Updater, where the chosen build is compared with the installed one.
 */
#include "services/Appcast.h"
#include "services/Updater.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace kelvra;

namespace {

QByteArray feed(const QByteArray& items, const QByteArray& prolog = {})
{
    return prolog + "<?xml version=\"1.0\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>App</title>" + items + "</channel></rss>";
}

QString latestVersion(const QByteArray& xml)
{
    // Joining both values lets "10/1.10" check build and display version at once. "none" cannot be
    // mistaken for a release, since a release always yields a slash.
    const auto r = Appcast::latest(xml);
    return r ? r->build + "/" + r->version : QStringLiteral("none");
}

} // namespace

TEST(Appcast, ChoosesTheNewestDefaultChannelRelease)
{
    struct Case { const char* what; QByteArray xml; const char* expected; };
    // Builds compare as numbers. As text "9" would beat "10", and the first row would give "9/9"
    // instead of "10/1.10".
    const Case cases[] = {
        {"numeric order", feed("<item><sparkle:version>9</sparkle:version></item>"
                               "<item><sparkle:version>10</sparkle:version>"
                               "<sparkle:shortVersionString>1.10</sparkle:shortVersionString></item>"),
         "10/1.10"},
        {"enclosure attributes", feed("<item><enclosure url=\"https://x/a.zip\" sparkle:version=\"42\" "
                                      "sparkle:shortVersionString=\"4.2\"/></item>"),
         "42/4.2"},
        {"no display version shows the build", feed("<item><sparkle:version> 77 \n</sparkle:version></item>"),
         "77/77"},
        {"later value wins within an item",
         feed("<item><enclosure sparkle:version=\"1\"/><sparkle:version>2</sparkle:version></item>"), "2/2"},
        {"only beta channel", feed("<item><sparkle:version>5</sparkle:version>"
                                   "<sparkle:channel>beta</sparkle:channel></item>"),
         "none"},
        {"beta skipped, default kept",
         feed("<item><sparkle:version>5</sparkle:version><sparkle:channel>beta</sparkle:channel></item>"
              "<item><sparkle:version>4</sparkle:version></item>"),
         "4/4"},
        {"item without a build is ignored",
         feed("<item><sparkle:shortVersionString>9.9</sparkle:shortVersionString></item>"
              "<item><sparkle:version>3</sparkle:version></item>"),
         "3/3"},
        {"equal builds keep the first",
         feed("<item><sparkle:version>7</sparkle:version><sparkle:shortVersionString>first</sparkle:shortVersionString></item>"
              "<item><sparkle:version>7</sparkle:version><sparkle:shortVersionString>second</sparkle:shortVersionString></item>"),
         "7/first"},
        {"values outside items change nothing",
         feed("<sparkle:version>99</sparkle:version><item><sparkle:version>3</sparkle:version></item>"), "3/3"},
        {"cut off: closed items count",
         [] {
             const QByteArray whole = feed("<item><sparkle:version>3</sparkle:version></item>"
                                           "<item><sparkle:version>8</sparkle:version></item>");
             // indexOf points at the ">" before the 8, so + 2 keeps ">8" and cuts off both end
             // tags. The second item is never completed, which is why its higher build does not
             // win.
             return whole.left(whole.indexOf(">8<") + 2);
         }(),
         "3/3"},
        {"undeclared prefix is fine", QByteArray("<rss><channel><item><sparkle:version>6</sparkle:version></item></channel></rss>"),
         "6/6"},
        {"not XML", QByteArray("{\"json\": true}"), "none"},
        {"empty", QByteArray(), "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(latestVersion(c.xml), QString(c.expected)) << c.what;
}

// Text belongs to the element it is in: once an element ends, its text is not carried on to
// be trimmed again at every later end tag (which made a long feed quadratic).
TEST(Appcast, TextEndsWithItsElement)
{
    Appcast handler;
    // The calls follow document order, as a reader would make them for an item holding one version
    // element with blanks around the 42.
    handler.startElement(u"item", {});
    handler.startElement(u"sparkle:version", {});
    handler.characters(u" 42 ");
    handler.endElement(u"sparkle:version");
    EXPECT_TRUE(handler.text.isEmpty());
    // The line break and indentation between two end tags arrive as text of the item itself. They
    // must neither replace the stored 42 nor stay in the buffer once the item has ended.
    handler.characters(u"\n  ");
    handler.endElement(u"item");
    EXPECT_TRUE(handler.text.isEmpty());
    ASSERT_EQ(handler.items.size(), 1u);
    EXPECT_EQ(handler.items[0], (Appcast::Release{"42", "42", ""}));

    // Text between end tags, deep inside an item, still leaves the item's own values alone.
    const QByteArray deep = feed("<item><sparkle:version>7</sparkle:version>" + QByteArray("<x>").repeated(1000)
                                 + QByteArray(100000, 'a') + QByteArray("</x> ").repeated(1000) + "</item>");
    // The 100000 letters sit inside 1000 nested elements, so carrying them up to every end tag
    // would mean handling about 100 million characters.
    EXPECT_EQ(latestVersion(deep), QStringLiteral("7/7"));
}

TEST(Appcast, EntitiesFromOutsideAreNeverRead)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser runs.
    std::ofstream(secret.toStdString()) << "TOPSECRET";
    const QByteArray external = feed(
        "<item><sparkle:version>1</sparkle:version><sparkle:shortVersionString>&ext;</sparkle:shortVersionString></item>",
        "");
    QByteArray xml = external;
    // A DOCTYPE has to stand before the root element, so it is spliced in after the XML
    // declaration. The search text must match what feed writes, newline included, or the entity
    // would never be declared and the check below would prove nothing.
    xml.replace("<?xml version=\"1.0\"?>\n",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY ext SYSTEM \"file://" + secret.toUtf8() + "\">]>\n");
    const auto items = Appcast::parse(xml);
    for (const auto& i : items)
        EXPECT_FALSE(i.version.contains("TOPSECRET"));

    // Nested internal entities must not blow up either.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity holds ten references to the one before it: a is 10 characters, b 100, and j
    // would be 10 to the power of 10 if fully expanded.
    for (char c = 'b'; c <= 'j'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
    laughs += "]><rss><channel><item><sparkle:version>1</sparkle:version>"
              "<sparkle:shortVersionString>&j;</sparkle:shortVersionString></item></channel></rss>";
    // Rejecting the document and giving up on the expansion are both acceptable; the only demand
    // is that no huge version text comes back.
    for (const auto& i : Appcast::parse(laughs))
        EXPECT_LT(i.version.size(), 100000);
}

TEST(Appcast, FeedResultIsNewerThanTheInstalledBuild)
{
    InstalledApp app;
    app.name = "Foo";
    app.build = "120";
    const QByteArray xml = feed("<item><sparkle:version>130</sparkle:version>"
                                "<sparkle:shortVersionString>1.3</sparkle:shortVersionString></item>"
                                "<item><sparkle:version>110</sparkle:version>"
                                "<sparkle:shortVersionString>9.9</sparkle:shortVersionString></item>");
    // Build 130 is chosen over 110 and is newer than 120, so its 1.3 is reported. The 9.9 looks
    // higher but belongs to the lower build and must not count.
    const auto update = Updater::fromFeed(app, xml);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->app, app);
    EXPECT_EQ(update->latest, "1.3");
    EXPECT_FALSE(update->link);
    EXPECT_EQ(update->source, "Nhà phát triển");

    // Only the installed build changes from here on, so it alone decides whether the same feed
    // still offers an update.
    app.build = "130";
    EXPECT_FALSE(Updater::fromFeed(app, xml));   // equal is not newer
    app.build = "140";
    EXPECT_FALSE(Updater::fromFeed(app, xml));
}
