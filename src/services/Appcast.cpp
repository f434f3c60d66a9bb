#include "services/Appcast.h"

#include "services/VersionCompare.h"

#include <QXmlStreamReader>

#include <utility>

namespace kelvra {

void Appcast::startElement(QStringView name, const QXmlStreamAttributes& attributes)
{
    text.clear();
    if (name == u"item") {
        current = Release{};   // an unfinished item still open is dropped
    } else if (name == u"enclosure" && !attributes.isEmpty() && current) {
        if (attributes.hasAttribute(QStringLiteral("sparkle:version")))
            current->build = attributes.value(QStringLiteral("sparkle:version")).toString();
        if (attributes.hasAttribute(QStringLiteral("sparkle:shortVersionString")))
            current->version = attributes.value(QStringLiteral("sparkle:shortVersionString")).toString();
    }
}

void Appcast::characters(QStringView chars)
{
    text += chars;
}

void Appcast::endElement(QStringView name)
{
    // The text ends with its element, so what follows isn't trimmed again at every later end
    // tag (which made a long feed quadratic).
    const QString value = std::exchange(text, QString()).trimmed();
    if (!current)
        return;
    if (name == u"sparkle:version") {
        current->build = value;
    } else if (name == u"sparkle:shortVersionString") {
        current->version = value;
    } else if (name == u"sparkle:channel") {
        current->channel = value;
    } else if (name == u"item") {
        if (current->version.isEmpty())
            current->version = current->build;
        items.push_back(std::move(*current));
        current.reset();
    }
}

std::vector<Appcast::Release> Appcast::parse(const QByteArray& data)
{
    Appcast handler;
    QXmlStreamReader reader(data);
    // Prefixed names stay as written ("sparkle:version"), declared or not.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            handler.startElement(reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::Characters:
            handler.characters(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            handler.endElement(reader.qualifiedName());
            break;
        default:
            break;   // entity references are never resolved from outside the document
        }
    }
    return std::move(handler.items);
}

std::optional<Appcast::Release> Appcast::latest(const QByteArray& data)
{
    std::optional<Release> best;
    for (auto& r : parse(data)) {
        if (r.build.isEmpty() || !r.channel.isEmpty())
            continue;
        if (!best || isNewerVersion(r.build, best->build))
            best = std::move(r);
    }
    return best;
}

} // namespace kelvra
