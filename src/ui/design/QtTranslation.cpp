/*
 * Makes Qt's own widget texts come out in Vietnamese through a chain of translators. A table
 * compiled into the program is installed first, then the catalogues found in Qt's translations
 * folder. Qt asks the newest translator first and moves on when one returns a null string, so the
 * catalogues take precedence and the table fills what they lack. The application object owns the
 * installed translators, which is why it must exist before installQtTranslations() can do
 * anything.
 */
#include "ui/design/QtTranslation.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kelvra {

namespace {

// The Qt texts a user of this app meets, by Qt's translation context and source text.
class AppQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A plain QTranslator counts as empty until a file is loaded, and installTranslator()
    // announces a language change only for one that is not empty. The texts here come from code,
    // so the class has to say so itself.
    bool isEmpty() const override { return false; }

    // Looks up the exact pair of context and source text. The disambiguation and plural count are
    // ignored, so one source text has a single translation within a context.
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (!context || !source)
            return {};
        const auto found = table().constFind(Key{QByteArray(context), QByteArray(source)});
        // The null QString matters: it tells Qt that this translator has no answer, and the lookup
        // goes on, finally to the source text.
        return found == table().cend() ? QString() : *found;
    }

private:
    using Key = std::pair<QByteArray, QByteArray>;
    static const QHash<Key, QString>& table()
    {
        // Built at the first lookup and only read afterwards. C++ guards the initialisation of a
        // local static, so first lookups from several threads do not build it twice.
        static const QHash<Key, QString> t = [] {
            // The source column must match Qt's text byte for byte, which is why "Open" and
            // "&Open" have separate rows. In the translation, "&" marks the shortcut letter, and
            // "%1" must be kept because the caller fills it in afterwards. The same source may
            // appear under several contexts, as "Delete" does; a repeated pair would end up with
            // the last row's text.
            const struct {
                const char* context;
                const char* source;
                const char* text;
            } rows[] = {
                {"QFileDialog", "Look in:", "Tìm trong:"},
                {"QFileDialog", "File &name:", "&Tên tệp:"},
                {"QFileDialog", "File name:", "Tên tệp:"},
                {"QFileDialog", "Files of type:", "Kiểu tệp:"},
                {"QFileDialog", "All Files (*)", "Mọi tệp (*)"},
                {"QFileDialog", "Back", "Quay lại"},
                {"QFileDialog", "Forward", "Tiến tới"},
                {"QFileDialog", "Parent Directory", "Thư mục cha"},
                {"QFileDialog", "Create New Folder", "Tạo thư mục mới"},
                {"QFileDialog", "List View", "Dạng danh sách"},
                {"QFileDialog", "Detail View", "Dạng chi tiết"},
                {"QFileDialog", "Go back", "Quay lại"},
                {"QFileDialog", "Go forward", "Tiến tới"},
                {"QFileDialog", "Go to the parent directory", "Lên thư mục cha"},
                {"QFileDialog", "Create a New Folder", "Tạo thư mục mới"},
                {"QFileDialog", "Change to list view mode", "Xem dạng danh sách"},
                {"QFileDialog", "Change to detail view mode", "Xem dạng chi tiết"},
                {"QFileDialog", "List of places and bookmarks", "Các nơi và dấu trang"},
                {"QFileDialog", "Sidebar", "Thanh bên"},
                {"QFileDialog", "Files", "Tệp"},
                {"QFileDialog", "Directories", "Thư mục"},
                {"QFileDialog", "Directory:", "Thư mục:"},
                {"QFileDialog", "Find Directory", "Chọn thư mục"},
                {"QFileDialog", "Open", "Mở"},
                {"QFileDialog", "&Open", "&Mở"},
                {"QFileDialog", "&Choose", "&Chọn"},
                {"QFileDialog", "Save", "Lưu"},
                {"QFileDialog", "Save As", "Lưu thành"},
                {"QFileDialog", "Recent Places", "Nơi gần đây"},
                {"QFileDialog", "My Computer", "Máy tính"},
                {"QFileDialog", "Computer", "Máy tính"},
                {"QFileDialog", "&Rename", "Đổi &tên"},
                {"QFileDialog", "&Delete", "&Xoá"},
                {"QFileDialog", "Delete", "Xoá"},
                {"QFileDialog", "Show &hidden files", "Hiện tệp ẩ&n"},
                {"QFileDialog", "&New Folder", "Thư mục &mới"},
                {"QFileDialog", "New Folder", "Thư mục mới"},
                {"QFileDialog", "Are you sure you want to delete '%1'?", "Bạn có chắc muốn xoá “%1”?"},
                {"QFileSystemModel", "Name", "Tên"},
                {"QFileSystemModel", "Size", "Kích thước"},
                {"QFileSystemModel", "Type", "Kiểu"},
                {"QFileSystemModel", "Date Modified", "Ngày sửa"},
                {"QFileSystemModel", "My Computer", "Máy tính"},
                {"QFileSystemModel", "Computer", "Máy tính"},
                {"QAbstractFileIconProvider", "Folder", "Thư mục"},
                {"QAbstractFileIconProvider", "File Folder", "Thư mục"},
                {"QAbstractFileIconProvider", "Drive", "Ổ đĩa"},
                {"QAbstractFileIconProvider", "Unknown", "Không rõ"},
                {"QAbstractFileIconProvider", "File", "Tệp"},
                {"QAbstractFileIconProvider", "%1 File", "Tệp %1"},
                {"QPlatformTheme", "OK", "Đồng ý"},
                {"QPlatformTheme", "&OK", "Đồng ý"},
                {"QPlatformTheme", "Cancel", "Huỷ"},
                {"QPlatformTheme", "Open", "Mở"},
                {"QPlatformTheme", "Save", "Lưu"},
                {"QPlatformTheme", "Close", "Đóng"},
                {"QPlatformTheme", "Apply", "Áp dụng"},
                {"QPlatformTheme", "Help", "Trợ giúp"},
                {"QPlatformTheme", "&Yes", "&Có"},
                {"QPlatformTheme", "&No", "&Không"},
                {"QLineEdit", "&Undo", "&Hoàn tác"},
                {"QLineEdit", "&Redo", "&Làm lại"},
                {"QLineEdit", "Cu&t", "&Cắt"},
                {"QLineEdit", "&Copy", "&Sao chép"},
                {"QLineEdit", "&Paste", "&Dán"},
                {"QLineEdit", "Delete", "Xoá"},
                {"QLineEdit", "Select All", "Chọn tất cả"},
            };
            QHash<Key, QString> out;
            // The keys stay raw bytes, as translate() receives them; only the translated text is
            // decoded, as UTF-8.
            for (const auto& r : rows)
                out.insert(Key{QByteArray(r.context), QByteArray(r.source)}, QString::fromUtf8(r.text));
            return out;
        }();
        return t;
    }
};

} // namespace

void installQtTranslations()
{
    static bool done = false;
    // A call before the application object exists returns without setting done, so a later call
    // can still install everything.
    if (done || !QCoreApplication::instance())
        return;
    done = true;
    // Translators installed later are asked first: Qt's own files, where present, win.
    QCoreApplication::installTranslator(new AppQtTexts(QCoreApplication::instance()));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // load() joins name, "_" and the locale, trying shorter forms as well, for example
    // "qtbase_vi_VN.qm" and then "qtbase_vi.qm". As "qtbase" is installed last, it is asked before
    // "qt", and both before the table.
    for (const char* name : {"qt", "qtbase"}) {
        // installTranslator() does not take ownership, so the application is made the parent; a
        // translator whose file did not load is deleted at once.
        auto* file = new QTranslator(QCoreApplication::instance());
        if (file->load(QLocale(QLocale::Vietnamese, QLocale::Vietnam), QString::fromLatin1(name), QStringLiteral("_"),
                       folder))
            QCoreApplication::installTranslator(file);
        else
            delete file;
    }
}

} // namespace kelvra
