/*
 * Classifies paths by extension alone, without touching the disk, and shortens folder paths for
 * display. The two sets compare exactly, so callers pass them the result of lowerExtension, while
 * kind lower-cases its own argument. Sets and table are function-local statics: the first call
 * builds them, and later calls only read them.
 */
#include "engine/scanners/FileKinds.h"

#include "engine/FS.h"
#include <QHash>

namespace kelvra::Scanners {

const QSet<QString>& opaque()
{
    static const QSet<QString> set{"photoslibrary", "musiclibrary", "tvlibrary", "photolibrary", "aplibrary"};
    return set;
}

const QSet<QString>& packages()
{
    // Package extensions still go through kind when an item is grouped: utm comes out as "image"
    // and pages as "document", while those absent from its table, such as app, become "other".
    static const QSet<QString> set{"app",       "pvm",     "vmwarevm",  "utm",          "fcpbundle", "imovielibrary",
                                   "logicx",    "band",    "sparsebundle", "xcarchive", "bundle",    "framework",
                                   "key",       "pages",   "numbers",   "rtfd",         "xcodeproj"};
    return set;
}

QString kind(const QString& extension)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Insertion replaces an earlier value, so an extension listed under two keys would take
        // the later one.
        const auto add = [&t](const char* key, std::initializer_list<const char*> exts) {
            for (const char* e : exts)
                t.insert(QString::fromLatin1(e), QString::fromLatin1(key));
        };
        add("video", {"mp4", "mov", "mkv", "avi", "m4v", "webm", "wmv", "flv", "mts"});
        add("audio", {"mp3", "wav", "flac", "m4a", "aif", "aiff"});
        add("archive", {"zip", "rar", "7z", "tar", "gz", "tgz", "xz", "bz2", "zst"});
        add("image", {"dmg", "iso", "pkg", "xip", "ipsw", "img", "vdi", "vmdk", "qcow2", "pvm", "utm",
                      "vmwarevm", "sparsebundle", "raw"});
        add("photo", {"psd", "psb", "ai", "jpg", "jpeg", "png", "tif", "tiff", "heic", "cr2", "arw", "nef", "dng"});
        add("document", {"pdf", "doc", "docx", "ppt", "pptx", "xls", "xlsx", "key", "pages", "numbers", "csv", "epub"});
        return t;
    }();
    return table.value(extension.toLower(), QStringLiteral("other"));
}

QString lowerExtension(const std::filesystem::path& name)
{
    const std::string& s = name.native();
    const std::size_t slash = s.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = s.rfind('.');
    // A dot at or before the start of the last component does not count, which covers dots in
    // parent folders too. For "a.b/file" the start is 4 and the dot 1, so the result is empty;
    // "x.tar.gz" gives "gz".
    if (dot == std::string::npos || dot <= start || dot + 1 == s.size())
        return {};
    const std::string ext = s.substr(dot + 1);
    bool ascii = true;
    for (unsigned char c : ext)
        ascii = ascii && c < 0x80;
    if (ascii) {
        // The buffer starts uninitialized, so the loop has to write each position; one ASCII byte
        // is exactly one QChar.
        QString out(qsizetype(ext.size()), Qt::Uninitialized);
        for (std::size_t i = 0; i < ext.size(); ++i) {
            const char c = ext[i];
            out[qsizetype(i)] = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        }
        return out;
    }
    return displayText(ext).toLower();
}

QString homeRelative(const std::filesystem::path& folder, const std::filesystem::path& home)
{
    const std::string& f = folder.native();
    const std::string& h = home.native();
    // The character after the prefix must end the component. With home /home/ab, the folder
    // /home/abc matches 8 characters, but the next one is "c", so the full path is shown.
    if (!h.empty() && h != "/" && f.compare(0, h.size(), h) == 0
        && (f.size() == h.size() || f[h.size()] == '/'))
        return QStringLiteral("~") + displayText(f.substr(h.size()));
    return displayText(folder);
}

} // namespace kelvra::Scanners
