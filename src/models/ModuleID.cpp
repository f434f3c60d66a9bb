/*
 * Answers every question about a module from two constant tables: one row per module, and one row
 * per colour group, which the module row points to by number. The enum value is the index into the
 * first table, so the enum and the rows must keep the same order. Titles and blurbs pass through
 * the platform wording once and are then served from a cache; names, symbols and colours are read
 * straight from the tables.
 */
#include "models/ModuleID.h"

#include "platform/Wording.h"

namespace kelvra {
namespace {

// One catalogue row. The texts are plain UTF-8 literals, which lets the whole table be constexpr;
// they become QStrings only when asked for.
struct ModuleInfo {
    const char* name;
    const char* title;
    const char* symbol;
    const char* blurb;
    int group;   // colour group, also the sidebar section
};

// Rows follow the declaration order of ModuleID. Group numbers never decrease from one row to the
// next, which is why the sections read in order give the same sequence as allModules().
constexpr ModuleInfo infos[] = {
    {"smart", "Quét thông minh", "square.grid.2x2.fill",
     "Một lần quét để tìm rác, kiểm tra mục khởi chạy và xem máy đang nặng ở đâu.", 0},
    {"junk", "Rác hệ thống", "bubbles.and.sparkles.fill",
     "Tìm bộ nhớ đệm, nhật ký và sản phẩm build mà máy có thể tự tạo lại.", 1},
    {"mail", "Tệp đính kèm Mail", "envelope.fill",
     "Dọn bản sao cục bộ của tệp đính kèm. Email gốc vẫn còn nguyên.", 1},
    {"trash", "Thùng rác", "trash.fill",
     "Xem trong Thùng rác có gì rồi xoá vĩnh viễn để lấy lại dung lượng.", 1},
    {"threats", "Mục đáng ngờ", "shield.lefthalf.filled",
     "Soát các mục tự khởi chạy để tìm adware quen mặt và hành vi lạ. Đây không phải phần mềm diệt virus.", 2},
    {"privacy", "Riêng tư", "hand.raised.fill",
     "Xoá lịch sử duyệt web, cookie và danh sách mục gần đây.", 2},
    {"optimization", "Tối ưu hoá", "slider.horizontal.3",
     "Tắt mục tự khởi chạy và đóng ứng dụng đang ngốn RAM.", 3},
    {"maintenance", "Bảo trì", "wrench.and.screwdriver.fill",
     "Các lệnh bảo trì của macOS, chạy khi máy có vấn đề.", 3},
    {"uninstaller", "Gỡ cài đặt", "xmark.app.fill",
     "Gỡ ứng dụng cùng toàn bộ tệp nó để lại.", 4},
    {"updater", "Cập nhật", "arrow.triangle.2.circlepath",
     "Kiểm tra bản mới trên App Store và từ nhà phát triển.", 4},
    {"extensions", "Tiện ích mở rộng", "puzzlepiece.extension.fill",
     "Quản lý plug-in, bộ gõ và bảng cài đặt đã cài thêm.", 4},
    {"lens", "Lăng kính dung lượng", "circle.hexagongrid.fill",
     "Bản đồ trực quan cho thấy thư mục nào đang chiếm chỗ.", 5},
    {"large", "Tệp lớn và cũ", "folder.fill",
     "Tìm tệp chiếm nhiều chỗ và những thứ bạn đã lâu không mở.", 5},
    {"duplicates", "Tệp trùng lặp", "doc.on.doc.fill",
     "So sánh nội dung để tìm các bản sao giống hệt nhau.", 5},
    {"shredder", "Xoá hẳn", "scissors",
     "Xoá thẳng tệp, không qua Thùng rác.", 5},
};
// Catches a row added or removed without its counterpart, but not two rows swapped: the order must
// be kept by hand.
static_assert(std::size(infos) == 15);

// Colours and heading shared by the modules of one group; each colour is red, green, blue from 0
// to 255.
struct Group {
    const char* section;   // nullptr: no heading
    int accent[3];
    int first[3];
    int second[3];
};

// Indexed by ModuleInfo::group, so a new group number needs a row here. Inserting a row in the
// middle shifts the numbers used in infos.
constexpr Group groups[] = {
    {nullptr, {243, 166, 255}, {123, 75, 214}, {58, 31, 120}},
    {"Dọn dẹp", {166, 242, 184}, {47, 158, 120}, {16, 70, 63}},
    {"Bảo vệ", {255, 176, 196}, {207, 63, 116}, {86, 22, 64}},
    {"Tốc độ", {255, 213, 138}, {217, 113, 58}, {106, 35, 40}},
    {"Ứng dụng", {169, 212, 255}, {59, 116, 219}, {26, 42, 108}},
    {"Tệp", {155, 240, 234}, {31, 151, 168}, {16, 60, 92}},
};

// For example, lens has the value 11, so it reads infos[11], whose group 5 leads to the last row
// of groups.
const ModuleInfo& info(ModuleID module) { return infos[static_cast<int>(module)]; }

// Taking the array by reference keeps its length in the type, so only an array of exactly three
// components compiles.
QColor rgb(const int (&c)[3]) { return QColor(c[0], c[1], c[2]); }

} // namespace

const std::array<ModuleID, 15>& allModules()
{
    static const std::array<ModuleID, 15> all = [] {
        std::array<ModuleID, 15> a{};
        // The casts rely on the enumerators running from 0 to 14 without gaps; an explicit value
        // in the enum would break this.
        for (int i = 0; i < 15; ++i)
            a[i] = static_cast<ModuleID>(i);
        return a;
    }();
    return all;
}

QString toString(ModuleID module) { return QString::fromLatin1(info(module).name); }

std::optional<ModuleID> moduleFromString(QStringView text)
{
    // A linear search over fifteen short names. Empty text equals none of them and so gives
    // nullopt.
    for (ModuleID m : allModules())
        if (text == QLatin1StringView(info(m).name))
            return m;
    return std::nullopt;
}

namespace {
struct ModuleTexts {
    QString title, blurb;
};

// Reworded once: the sidebar and the headers ask for these on every paint.
const ModuleTexts& texts(ModuleID module)
{
    // The first call for any title or blurb converts the texts of all modules; later calls only
    // index the array.
    static const std::array<ModuleTexts, std::size(infos)> all = [] {
        std::array<ModuleTexts, std::size(infos)> a;
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = {Platform::platformWording(QString::fromUtf8(infos[i].title)),
                    Platform::platformWording(QString::fromUtf8(infos[i].blurb))};
        return a;
    }();
    return all[static_cast<int>(module)];
}
} // namespace

QString title(ModuleID module) { return texts(module).title; }
QString symbol(ModuleID module) { return QString::fromLatin1(info(module).symbol); }
QString blurb(ModuleID module) { return texts(module).blurb; }

QColor accent(ModuleID module) { return rgb(groups[info(module).group].accent); }

std::array<QColor, 2> colors(ModuleID module)
{
    // Modules of one group share their gradient: junk, mail and trash all return the colours of
    // row 1.
    const Group& g = groups[info(module).group];
    return {rgb(g.first), rgb(g.second)};
}

const std::vector<ModuleSection>& moduleSections()
{
    // A function-local static: built once, and safe when first uses race.
    static const std::vector<ModuleSection> sections = [] {
        // Sized up front, one section per group, so that the group number can be used as the index
        // below.
        std::vector<ModuleSection> out(std::size(groups));
        for (std::size_t g = 0; g < std::size(groups); ++g)
            if (groups[g].section)
                out[g].title = QString::fromUtf8(groups[g].section);
        // Going through the modules in catalogue order keeps that order inside each section: group
        // 4 receives uninstaller, updater, then extensions.
        for (ModuleID m : allModules())
            out[std::size_t(info(m).group)].modules.push_back(m);
        return out;
    }();
    return sections;
}

} // namespace kelvra
