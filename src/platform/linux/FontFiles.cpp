#include "platform/FontFiles.h"

#include <fontconfig/fontconfig.h>

namespace kelvra::Platform {

QString fontFile(const QString& family)
{
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    // A listing, not a match: a match would hand back some other family for a missing one.
    FcFontSet* fonts = FcFontList(nullptr, pattern, fields);
    // A family may come in web formats too (WOFF); a plain TrueType or OpenType file is the one
    // every font loader reads, so it goes first.
    QString out, other;
    for (int i = 0; fonts && i < fonts->nfont && out.isEmpty(); ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        const QString path = QString::fromUtf8(reinterpret_cast<const char*>(file));
        if (path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
            out = path;
        else if (other.isEmpty())
            other = path;
    }
    if (out.isEmpty())
        out = other;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
    return out;
}

} // namespace kelvra::Platform
