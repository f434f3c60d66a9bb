#include "platform/Wording.h"

#include <array>
#include <utility>

namespace kelvra::Platform {

namespace {
// Longer phrases first, so a sentence is replaced whole before its parts.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 12> kTable{{
    {u"(macOS hoặc quản trị viên đang bảo vệ mục này)", u"(hệ thống hoặc quản trị viên đang bảo vệ mục này)"},
    {u"Xoá hình thu nhỏ bị lỗi trong Finder.", u"Xoá hình thu nhỏ bị lỗi trong trình quản lý tệp."},
    {u"macOS sẽ hỏi mật khẩu quản trị", u"Hệ thống sẽ hỏi mật khẩu quản trị"},
    {u"Mục đăng nhập của macOS", u"Mục tự khởi động của hệ thống"},
    {u"hãy bật FileVault.", u"hãy mã hoá toàn bộ ổ đĩa."},
    {u"Hiện trong Finder", u"Hiện trong trình quản lý tệp"},
    {u"macOS không cho thay đổi", u"Hệ thống không cho thay đổi"},
    {u"Các lệnh bảo trì của macOS", u"Các lệnh bảo trì của hệ thống"},
    {u"máy Mac", u"máy tính"},
    {u"Máy Mac", u"Máy tính"},
    {u"của macOS", u"của hệ thống"},
    {u"macOS", u"hệ thống"},
}};
} // namespace

QString platformWording(const QString& text)
{
    QString out = text;
    for (const auto& [from, to] : kTable)
        out.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    return out;
}

} // namespace kelvra::Platform
