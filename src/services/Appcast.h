#pragma once
// An application's update feed: an RSS document whose items carry sparkle:version,
// sparkle:shortVersionString and sparkle:channel, as elements or as attributes of their
// enclosure. One Appcast reads one feed; external entities are never resolved.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

#include <optional>
#include <vector>

namespace kelvra {

class Appcast {
public:
    struct Release {
        QString build;     // compared
        QString version;   // shown; the build when the item gives none
        QString channel;   // empty for the default channel

        bool operator==(const Release&) const = default;
    };

    // The newest default-channel release with a build (the first of equal builds);
    // nullopt when there is none. A feed cut off or malformed part-way still yields the
    // items closed before the fault.
    static std::optional<Release> latest(const QByteArray& data);

    // The items of a feed in document order, in time linear in its size. Safe from any thread.
    static std::vector<Release> parse(const QByteArray& data);

    // Parser events.
    void startElement(QStringView name, const QXmlStreamAttributes& attributes);
    void characters(QStringView chars);
    void endElement(QStringView name);

    std::vector<Release> items;
    std::optional<Release> current;
    QString text;   // the character data of the element being read: since the latest start or end tag
};

} // namespace kelvra
