#include "platform/Wording.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace kelvra::Platform {

namespace {
// Longer phrases first, so a sentence is replaced whole before its parts.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 12> kTable{{
    {u"Xây lại cơ sở dữ liệu Launch Services, bỏ mục trùng và ứng dụng đã gỡ.",
     u"Xây lại cơ sở dữ liệu ứng dụng và kiểu tệp, bỏ mục trùng và ứng dụng đã gỡ."},
    {u"Lập lại chỉ mục Spotlight", u"Lập lại chỉ mục tìm kiếm"},
    {u"Làm mới Quick Look", u"Làm mới hình thu nhỏ"},
    {u"(macOS hoặc quản trị viên đang bảo vệ mục này)", u"(hệ thống hoặc quản trị viên đang bảo vệ mục này)"},
    {u"Xoá hình thu nhỏ bị lỗi trong Finder.", u"Xoá hình thu nhỏ bị lỗi trong trình quản lý tệp."},
    {u"Mục đăng nhập của macOS", u"Mục tự khởi động của hệ thống"},
    {u"hãy bật FileVault.", u"hãy mã hoá toàn bộ ổ đĩa."},
    {u"Hiện trong Finder", u"Hiện trong trình quản lý tệp"},
    {u"trong Finder", u"trong trình quản lý tệp"},
    {u"máy Mac", u"máy tính"},
    {u"Máy Mac", u"Máy tính"},
    {u"FileVault", u"mã hoá toàn bộ ổ đĩa"},
}};
} // namespace

QString platformWording(const QString& text)
{
    QString out = text;
    for (const auto& [from, to] : kTable)
        out.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    // "macOS" as the subject of a sentence ("macOS sẽ hỏi…", "macOS không cho…") starts it
    // with a capital; anywhere else ("…, macOS có thể…", "của macOS") it is plain "hệ thống".
    static const QRegularExpression sentenceStart(QStringLiteral("(^|[.!?:]\\s+|\\n\\s*)macOS"));
    out.replace(sentenceStart, QStringLiteral("\\1Hệ thống"));
    out.replace(QStringLiteral("macOS"), QStringLiteral("hệ thống"));
    return out;
}

} // namespace kelvra::Platform
