/*
 * Checks the form of a Flatpak application id: at most 255 characters, in three or more parts
 * separated by dots.
 */
#include "platform/FlatpakIdentifier.h"

#include <QStringList>

namespace kelvra::Platform {
namespace {

bool isElementChar(QChar c, bool last)
{
    const char16_t u = c.unicode();
    // ASCII only; a hyphen is allowed in the last part alone: "org.example.My-App" passes,
    // "org.my-site.App" does not.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
        || (last && u == '-');
}

} // namespace

bool isFlatpakIdentifier(const QString& id)
{
    if (id.isEmpty() || id.size() > 255)
        return false;
    const QStringList parts = id.split(u'.');
    if (parts.size() < 3)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // An empty part comes from a leading, trailing or doubled dot.
        if (part.isEmpty() || (part[0] >= u'0' && part[0] <= u'9'))
            return false;
        const bool last = i == parts.size() - 1;
        for (QChar c : part)
            if (!isElementChar(c, last))
                return false;
    }
    return true;
}

} // namespace kelvra::Platform
