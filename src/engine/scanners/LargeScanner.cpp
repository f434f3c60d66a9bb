#include "engine/scanners/Scanners.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/scanners/FileKinds.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/ScannerRoutines.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace kelvra::Scanners {
namespace {

constexpr std::int64_t largeSize = 50'000'000;
constexpr std::int64_t oldSize = 10'000'000;
constexpr qint64 oldAge = 31'536'000;   // seconds: 365 days

struct KindRow {
    const char* id;
    const char* title;
    const char* symbol;
};
constexpr KindRow kindTable[] = {
    {"video", "Video", "film.fill"},
    {"image", "Ảnh đĩa và máy ảo", "opticaldiscdrive.fill"},
    {"archive", "Tệp nén", "doc.zipper"},
    {"photo", "Hình ảnh và thiết kế", "photo.fill"},
    {"audio", "Âm thanh", "music.note"},
    {"document", "Tài liệu", "doc.fill"},
    {"other", "Khác", "square.stack.3d.up.fill"},
};

class LargeScan {
public:
    explicit LargeScan(ScanContext& context)
        : context_(context), home_(Env::home()),
          cutoff_(QDateTime::currentDateTimeUtc().addSecs(-oldAge)) {}

    ScanOutcome run()
    {
        const FS::VisitFn visit = [this](const FS::Entry& e) { return this->visit(e); };
        for (const auto& entry : list(home_)) {
            const std::filesystem::path name = entry.filename();
            if (name.native() == "Library" || name.native().starts_with('.'))
                continue;
            const QString ext = lowerExtension(name);
            if (opaque().contains(ext))
                continue;
            struct stat st;
            if (::lstat(entry.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
                continue;
            if (S_ISDIR(st.st_mode) && !packages().contains(ext)) {
                FS::walk(entry, context_, visit);
                continue;
            }
            // Directly in the home: judged by the last access alone.
            const std::int64_t size = FS::walk(entry, context_);
            const QDateTime date = QDateTime::fromSecsSinceEpoch(st.st_atim.tv_sec, Qt::UTC);
            if (qualifies(size, date))
                report(entry, size, date);
        }

        ScanOutcome outcome;
        for (const KindRow& row : kindTable) {
            auto it = found_.find(QString::fromLatin1(row.id));
            if (it == found_.end())
                continue;
            ScanCategory c;
            c.id = it.key();
            c.title = QString::fromUtf8(row.title);
            c.detail = QStringLiteral("Từ 50 MB, hoặc từ 10 MB và hơn một năm chưa mở.");
            c.symbol = QString::fromLatin1(row.symbol);
            c.items = std::move(it.value());
            sortItems(c.items);
            c.keepOne = false;
            outcome.categories.push_back(std::move(c));
        }
        outcome.needsFullDiskAccess = false;
        return outcome;
    }

private:
    bool qualifies(std::int64_t size, const QDateTime& date) const
    {
        return size >= largeSize || (size >= oldSize && date < cutoff_);
    }

    FS::Visit visit(const FS::Entry& e)
    {
        if (!e.isDirectory) {
            if (!e.isDataless && e.size >= oldSize && qualifies(e.size, e.accessed))
                report(e.path, e.size, e.accessed);
            return FS::Visit::descend;
        }
        const std::filesystem::path name = e.path.filename();
        const QString ext = lowerExtension(name);
        if (opaque().contains(ext) || name.native() == "node_modules" || name.native().starts_with('.'))
            return FS::Visit::skip;
        if (!packages().contains(ext))
            return FS::Visit::descend;
        // A bundle is one item: measured by its own walk, never entered by this one.
        const std::int64_t size = FS::walk(e.path, context_);
        if (qualifies(size, e.accessed))
            report(e.path, size, e.accessed);
        return FS::Visit::skip;
    }

    void report(const std::filesystem::path& path, std::int64_t size, const QDateTime& date)
    {
        context_.addBytes(size);
        ScanItem item;
        item.name = QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
        item.detail = homeRelative(path.parent_path(), home_);
        item.paths = {path};
        item.size = size;
        item.date = date;
        item.mode = RemovalMode::trash;
        item.preselected = false;
        found_[kind(lowerExtension(path.filename()))].push_back(std::move(item));
    }

    ScanContext& context_;
    const std::filesystem::path home_;
    const QDateTime cutoff_;
    QHash<QString, std::vector<ScanItem>> found_;
};

} // namespace

ScanOutcome large(ScanContext& context)
{
    return LargeScan(context).run();
}

} // namespace kelvra::Scanners
