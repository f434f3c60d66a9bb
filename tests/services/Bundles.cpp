/*
 * Turns a map of Qt values into a property list and writes it as Contents/Info.plist inside a new
 * bundle folder. The type of each value picks the plist type, so a test can store a number where
 * text is expected. makeApp only gathers the usual keys, leaving out empty ones, and hands them to
 * makeBundle.
 */
#include "Bundles.h"

#include <plist/plist.h>

#include <cstdlib>
#include <string>

namespace kelvra::test {

std::filesystem::path makeBundle(FakeHome& home, const std::filesystem::path& rel, const QVariantMap& info,
                                 PlistFormat format)
{
    const auto bundle = home.dir(rel);
    plist_t dict = plist_new_dict();
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        const QByteArray key = it.key().toUtf8();
        const QVariant& v = it.value();
        plist_t node = nullptr;
        if (v.typeId() == QMetaType::Bool)
            node = plist_new_bool(v.toBool());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            node = plist_new_uint(v.toULongLong());
        else
            node = plist_new_string(v.toString().toUtf8().constData());
        // The dictionary takes ownership of node, so the single plist_free below releases it as
        // well.
        plist_dict_set_item(dict, key.constData(), node);
    }
    char* out = nullptr;
    uint32_t len = 0;
    if (format == PlistFormat::xml)
        plist_to_xml(dict, &out, &len);
    else
        plist_to_bin(dict, &out, &len);
    // The length is passed along because a binary plist may contain zero bytes.
    home.file(bundle / "Contents" / "Info.plist", std::string(out, len));
    free(out);
    plist_free(dict);
    return bundle;
}

std::filesystem::path makeApp(FakeHome& home, const std::filesystem::path& rel, const QString& bundleId,
                              const QString& version, const QString& build)
{
    QVariantMap info{{"CFBundleIdentifier", bundleId}};
    if (!version.isEmpty())
        info.insert("CFBundleShortVersionString", version);
    if (!build.isEmpty())
        info.insert("CFBundleVersion", build);
    return makeBundle(home, rel, info);
}

} // namespace kelvra::test
