/*
 * Checks that platformWording() turns interface sentences written for macOS into the ones shown on
 * Linux. Each pair holds a sentence before and after, compared as a whole, so a phrase that is
 * missed, replaced in the wrong place or given the wrong capital letter makes the test fail.
 */
#include "platform/Wording.h"

#include <gtest/gtest.h>

using kelvra::Platform::platformWording;

// Every phrase of the Linux wording table, in the sentences the interface really shows.
TEST(Wording, SaysTheSameAboutThisPlatform)
{
    // The system's name becomes "Hệ thống" at the start of the text or after a full stop, and "hệ
    // thống" after a comma, a bracket or another word. The Time Machine pair also guards against
    // replacing a bare "Mac", which is found inside "Machine". Text without a listed phrase, the
    // empty string included, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Máy Mac đang gọn gàng", "Máy tính đang gọn gàng"},
        {"Đang xem xét máy Mac của bạn…", "Đang xem xét máy tính của bạn…"},
        {"Thùng rác trên máy Mac", "Thùng rác trên máy tính"},
        {"Hiện trong Finder", "Hiện trong trình quản lý tệp"},
        {"Không đủ quyền (macOS hoặc quản trị viên đang bảo vệ mục này)",
         "Không đủ quyền (hệ thống hoặc quản trị viên đang bảo vệ mục này)"},
        {"macOS sẽ hỏi mật khẩu quản trị", "Hệ thống sẽ hỏi mật khẩu quản trị"},
        {"Mục đăng nhập của macOS", "Mục tự khởi động của hệ thống"},
        {"Các lệnh bảo trì của macOS, chạy khi máy có vấn đề.", "Các lệnh bảo trì của hệ thống, chạy khi máy có vấn đề."},
        {"Ổ SSD không hỗ trợ ghi đè đáng tin cậy, nên Kelvra chỉ xoá thẳng. Để người khác không khôi phục được "
         "dữ liệu, hãy bật FileVault.",
         "Ổ SSD không hỗ trợ ghi đè đáng tin cậy, nên Kelvra chỉ xoá thẳng. Để người khác không khôi phục được "
         "dữ liệu, hãy mã hoá toàn bộ ổ đĩa."},
        {"macOS không cho thay đổi “com.example.agent”.", "Hệ thống không cho thay đổi “com.example.agent”."},
        {"Xoá hình thu nhỏ bị lỗi trong Finder.", "Xoá hình thu nhỏ bị lỗi trong trình quản lý tệp."},
        {"Lập lại chỉ mục Spotlight", "Lập lại chỉ mục tìm kiếm"},
        {"Làm mới Quick Look", "Làm mới hình thu nhỏ"},
        {"Xây lại cơ sở dữ liệu Launch Services, bỏ mục trùng và ứng dụng đã gỡ.",
         "Xây lại cơ sở dữ liệu ứng dụng và kiểu tệp, bỏ mục trùng và ứng dụng đã gỡ."},
        // Mid-sentence the system is not capitalised; a new sentence is.
        {"Bật Kelvra trong danh sách, macOS có thể yêu cầu mở lại ứng dụng.",
         "Bật Kelvra trong danh sách, hệ thống có thể yêu cầu mở lại ứng dụng."},
        {"Đã xong. macOS chưa cho phép.", "Đã xong. Hệ thống chưa cho phép."},
        // Names that exist only as data stay.
        {"Thu gọn snapshot Time Machine", "Thu gọn snapshot Time Machine"},
        {"App Store", "App Store"},
        {"", ""},
    };
    // Both sides are decoded as UTF-8, since the Vietnamese letters take several bytes each. The
    // original sentence is printed on failure to tell which pair broke.
    for (const auto& [from, to] : cases)
        EXPECT_EQ(platformWording(QString::fromUtf8(from)), QString::fromUtf8(to)) << from;
}
