#pragma once
// The shredder screen: the user drops or picks files and folders, reviews them with their
// sizes and deletes them for good (no Trash) through the cleaner, then reads the report on
// the done screen. Its list is the screen's own and is lost on a module switch. Measuring and
// deleting run on the thread pool; a screen destroyed meanwhile lets them finish and shows
// nothing. Main thread.

#include "engine/CleanReport.h"
#include "engine/Cleaner.h"
#include "engine/ScanContext.h"
#include "engine/ScanItem.h"
#include "models/ModuleID.h"
#include "ui/design/Dialog.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;

namespace kelvra {

class DoneScreen;
class OpenPanel;
class OrbButton;
class RowList;
template <class Row>
class ListAdapter;

class ShredderView : public QWidget {
    Q_OBJECT
public:
    // What the screen works with; the engine's cleaner and folder walk by default.
    struct Services {
        Cleaner::CleanFn cleaner;
        std::function<std::int64_t(const std::filesystem::path&)> measure;
    };

    explicit ShredderView(QWidget* parent = nullptr);
    explicit ShredderView(Services services, QWidget* parent = nullptr);
    ~ShredderView() override;

    // The local path a dropped or chosen URL names: file URLs only (on this machine), made
    // absolute and normal without a trailing slash, its bytes kept as the URL encodes them.
    static std::optional<std::filesystem::path> localPath(const QUrl& url);
    // An absolute path in normal form without a trailing slash; nullopt for a relative one.
    static std::optional<std::filesystem::path> normalPath(const std::filesystem::path& path);
    // The entry of one path: named by its last component, detailed by its folder, to be
    // deleted directly.
    static ScanItem itemFor(const std::filesystem::path& path, std::int64_t size);
    // "Xoá vĩnh viễn 3 mục?"
    static QString confirmationTitle(std::size_t count);
    // The note under the empty drop zone, in this platform's words.
    static QString note();

    // Files are being dragged over the drop zone (it paints from this).
    bool hover() const { return hover_; }
    // Measuring batches still running; the screen shows nothing for them until they land.
    int measuring() const { return measuring_; }

    // Measures the URLs off the main thread, then appends the new ones in order.
    void add(const QList<QUrl>& urls);
    // The open panel for files and folders; its choice goes to add().
    void pick();
    // Takes one entry out of the list (the row's remove button).
    void remove(const QString& id);
    // The orb: asks before deleting.
    void confirm();
    // Deletes the listed entries (what "Xoá vĩnh viễn" starts).
    void shred();
    // The done screen's "Xong": back to collecting, without the entries just shredded.
    void finish();

Q_SIGNALS:
    void itemsChanged();
    void workingChanged();
    void reportChanged();

private:
    friend class ShredderDropZone;
    QCoro::Task<> measureAndAdd(std::vector<std::filesystem::path> paths);
    QCoro::Task<> runShred(std::vector<ScanItem> batch);
    void setHover(bool hover);
    void rebuildRows();
    void updateState();
    void showDone();

    Services services_;
    std::vector<ScanItem> items_;
    bool working_ = false;
    std::optional<CleanReport> report_;
    QSet<QString> shredded_;   // identities of the entries the last shred was given
    bool hover_ = false;
    int measuring_ = 0;

    QStackedLayout* pages_ = nullptr;
    QWidget* collecting_ = nullptr;
    QWidget* dropZone_ = nullptr;
    QStackedLayout* zonePages_ = nullptr;
    QWidget* emptyNotice_ = nullptr;
    // One row per entry, in list order: its name, and Qt::UserRole its size text.
    RowList* list_ = nullptr;
    ListAdapter<ScanItem>* rows_ = nullptr;
    OrbButton* orb_ = nullptr;
    DoneScreen* done_ = nullptr;
    QPointer<Dialog> confirmation_;
    QPointer<OpenPanel> panel_;
};

} // namespace kelvra
