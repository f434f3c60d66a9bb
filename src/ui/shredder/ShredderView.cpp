/*
 * Collects paths from drops and from the open panel, measures them in the background and merges
 * each finished batch into items_, the list that the rows and the orb are drawn from. confirm()
 * leads to shred(), which hands a copy of the list to runShred(); its report opens the done page,
 * and finish() returns to collecting. Both coroutines start and resume on the main thread, and
 * hold the screen through a QPointer that they check after waiting, before touching a member. Code
 * that changes items_ must call rebuildRows() so that row numbers, page and button stay in step.
 */
#include "ui/shredder/ShredderView.h"

#include "engine/Cleaner.h"
#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/Background.h"
#include "models/ByteSize.h"
#include "platform/Wording.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/Dialog.h"
#include "ui/design/Icons.h"
#include "ui/design/ListAdapter.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/RowList.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/OpenPanel.h"
#include "ui/design/ToolHeader.h"

#include <QCoroFuture>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kelvra {

// The drop zone: a dimmed rounded rectangle with a dashed outline that darkens and brightens
// while files are dragged over it.
class ShredderDropZone : public QWidget {
public:
    explicit ShredderDropZone(ShredderView* view) : QWidget(view), view_(view)
    {
        setObjectName(QStringLiteral("dropZone"));
        setAcceptDrops(true);
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        // A drag whose enter event is not accepted sends this widget no move or drop, so
        // dropEvent() can read the URLs without asking again.
        if (!e->mimeData()->hasUrls())
            return;
        e->acceptProposedAction();
        view_->setHover(true);
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { view_->setHover(false); }
    void dropEvent(QDropEvent* e) override
    {
        // A drop is not followed by a leave event, so the highlight has to be cleared here as
        // well.
        view_->setHover(false);
        e->acceptProposedAction();   // always taken; what is no file is left out quietly
        view_->add(e->mimeData()->urls());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hover = view_->hover();
        const QRectF r = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::black(hover ? 0.3 : 0.16));
        p.drawRoundedRect(r, 18, 18);
        // The outline inside the edge: 1.5 wide, 7 drawn and 6 left out.
        const qreal w = 1.5;
        QPen dash(Theme::white(hover ? 0.7 : 0.25), w, Qt::CustomDashLine, Qt::FlatCap);
        // Dash lengths are counted in pen widths, hence the division: 7 / 1.5 is about 4.67 and 6
        // / 1.5 is 4.
        dash.setDashPattern({7 / w, 6 / w});
        dash.setDashOffset(0);
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so the path moves in by half the pen, 0.75, and the
        // radius shrinks equally to 17.25. The outer edge of the outline then meets the edge of
        // the fill.
        p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), 18 - w / 2, 18 - w / 2);
    }

private:
    // Kept apart from the Qt parent: the screen's constructor moves the zone under the collecting
    // page, so parentWidget() does not lead to the screen.
    ShredderView* view_;
};

namespace {

QString removeLabel(const ScanItem& item) { return QStringLiteral("Bỏ ") + item.name; }

// A row: the entry's icon, its name over its folder (cut in the middle), its size and the
// round cross that takes it out of the list.
class ShredderRowDelegate : public RowDelegate {
public:
    static constexpr int kGap = 2;
    static constexpr int kRemove = 20;

    using RowDelegate::RowDelegate;

    static QFont nameFont() { return Theme::font(13); }
    static QFont detailFont() { return Theme::font(11.5); }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int texts = QFontMetrics(nameFont()).height() + 2 + QFontMetrics(detailFont()).height();
        const bool last = index.row() == index.model()->rowCount() - 1;
        // Room for the 28 px icon or the two text lines, whichever is taller, plus the 7 px above
        // and below that inner() takes off again. With 34 px of text a row is 34 + 14 + 2 = 50
        // high, and the last one 48, as no gap follows it.
        return {rowWidth(), std::max(28, texts) + 14 + (last ? 0 : kGap)};
    }

    // The content area of a row, undoing the padding and gap that sizeHint() added. Change the two
    // together, or the content is no longer centred in the row.
    static QRect inner(const QRect& option, const QModelIndex& index)
    {
        const bool last = index.row() == index.model()->rowCount() - 1;
        return option.adjusted(14, 7, -14, -7 - (last ? 0 : kGap));
    }

    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        const QRect in = inner(rect, index);
        const QString label = index.data(Qt::AccessibleTextRole).toString();
        // QRect::right() is the last pixel inside, hence the + 1: with right() at 385 the button
        // covers 366 to 385. This is the row's single spot, number 0, the same number paint()
        // passes to isPressed().
        return {{0, QRect(in.right() - kRemove + 1, in.center().y() - kRemove / 2 + 1, kRemove, kRemove), true, label, label}};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast is unchecked, so the list must use the ListAdapter itself as its model; a proxy
        // model in between would break it.
        const auto* rows = static_cast<const ListAdapter<ScanItem>*>(index.model());
        const ScanItem& item = rows->row(index.row());
        const QRect in = inner(option.rect, index);
        const QRect remove = spots(option.rect, index).front().rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Needs at least one path in the item; itemFor() puts in exactly one.
        paintFileIcon(*p, QRect(in.left(), in.center().y() - 14 + 1, 28, 28), item.paths.front());
        const QString size = index.data(Qt::UserRole).toString();
        const QFont sizeFont = Theme::font(13);
        const int sizeW = QFontMetrics(sizeFont).horizontalAdvance(size);
        // Laid out from the right: the size takes the width it needs and the texts get what is
        // left, at least 10 px. With the button at 366 and a size 50 wide, the box starts at 306;
        // texts starting at 52 then get 306 - 10 - 52 = 244.
        const QRect sizeBox(remove.left() - 10 - sizeW, in.top(), sizeW + 1, in.height());
        const int left = in.left() + 28 + 10;
        const int width = std::max(10, sizeBox.left() - 10 - left);
        const int nameH = QFontMetrics(nameFont()).height();
        const int detailH = QFontMetrics(detailFont()).height();
        const int top = in.center().y() - (nameH + 2 + detailH) / 2 + 1;
        // Names and folders come from the disk: plain text, cut to fit.
        p->setPen(Qt::white);
        p->setFont(nameFont());
        p->drawText(QRect(left, top, width, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont()).elidedText(item.name, Qt::ElideRight, width));
        p->setPen(Theme::white(0.65));
        p->setFont(detailFont());
        p->drawText(QRect(left, top + nameH + 2, width, detailH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(detailFont()).elidedText(item.detail, Qt::ElideMiddle, width));
        p->setPen(Qt::white);
        p->setFont(sizeFont);
        p->drawText(sizeBox, Qt::AlignRight | Qt::AlignVCenter, size);
        // The mouse-over state covers the whole row, so the pointer is also tested against the
        // button itself. Row rectangles are in viewport coordinates, hence the mapping.
        const bool hovered = (option.state & QStyle::State_MouseOver)
                             && remove.contains(view()->viewport()->mapFromGlobal(QCursor::pos()));
        const qreal o = isPressed(index, 0) ? 0.4 : hovered ? 0.9 : 0.6;
        Icons::paint(*p, QRectF(remove), QStringLiteral("xmark.circle.fill"), 17, Theme::white(o));
        p->restore();
    }
};

QLabel* textLabel(const QString& text, qreal size, QFont::Weight weight, qreal opacity, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(Theme::font(size, weight));
    l->setTextFormat(Qt::PlainText);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Theme::white(opacity));
    l->setPalette(pal);
    return l;
}

} // namespace

ShredderView::ShredderView(QWidget* parent) : ShredderView(Services{}, parent) {}

ShredderView::ShredderView(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services))
{
    // Empty services get the engine's functions here, so the background jobs can call both without
    // a check.
    if (!services_.cleaner)
        services_.cleaner = &Cleaner::clean;
    if (!services_.measure)
        services_.measure = [](const std::filesystem::path& path) {
            // Made inside the call, so measurements running on several pool threads share no
            // context.
            ScanContext own;   // nobody cancels a measurement
            return FS::walk(path, own);
        };
    setObjectName(QStringLiteral("screen-shredder"));
    setAttribute(Qt::WA_TranslucentBackground);
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);

    collecting_ = new QWidget(this);
    auto* column = new QVBoxLayout(collecting_);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* pick = new PillButton(QStringLiteral("Chọn tệp…"), false);
    connect(pick, &QPushButton::clicked, this, &ShredderView::pick);
    column->addWidget(new ToolHeader(ModuleID::shredder, pick, collecting_));

    // Built with the screen as argument because the zone keeps that pointer, then moved under the
    // page that shows it.
    auto* zone = new ShredderDropZone(this);
    zone->setParent(collecting_);
    zone->setAccessibleName(QStringLiteral("Vùng thả tệp"));
    dropZone_ = zone;
    zonePages_ = new QStackedLayout(zone);
    zonePages_->setContentsMargins(0, 0, 0, 0);

    emptyNotice_ = new QWidget(zone);
    emptyNotice_->setObjectName(QStringLiteral("emptyNotice"));
    auto* notice = new QVBoxLayout(emptyNotice_);
    notice->setSpacing(22);
    notice->addStretch(1);
    notice->addWidget(new Emblem(ModuleID::shredder, 160, emptyNotice_), 0, Qt::AlignHCenter);
    auto* headline = textLabel(QStringLiteral("Kéo tệp hoặc thư mục vào đây"), 18, QFont::DemiBold, 1, emptyNotice_);
    headline->setObjectName(QStringLiteral("dropHeadline"));
    notice->addWidget(headline, 0, Qt::AlignHCenter);
    auto* noteLabel = textLabel(note(), 13, QFont::Normal, 0.75, emptyNotice_);
    noteLabel->setObjectName(QStringLiteral("note"));
    noteLabel->setWordWrap(true);
    noteLabel->setAlignment(Qt::AlignHCenter);
    noteLabel->setFixedWidth(440);
    noteLabel->setFixedHeight(noteLabel->heightForWidth(440));   // every line, whatever the layout guesses
    notice->addWidget(noteLabel, 0, Qt::AlignHCenter);
    notice->addStretch(1);
    zonePages_->addWidget(emptyNotice_);

    list_ = new RowList(zone);
    list_->setObjectName(QStringLiteral("rows"));
    list_->setVerticalPadding(8, 8);
    rows_ = new ListAdapter<ScanItem>(
        [](const ScanItem& item, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return item.name;
            // The delegate uses this text as the label of the remove button, not of the row's
            // name.
            if (role == Qt::AccessibleTextRole)
                return removeLabel(item);
            if (role == Qt::UserRole)
                return byteSizeText(item.size);
            return {};
        },
        this);
    list_->setModel(rows_);
    auto* delegate = new ShredderRowDelegate(list_);
    list_->setItemDelegate(delegate);
    connect(delegate, &RowDelegate::activated, this, [this](const QModelIndex& index, int) {
        // Later: the row goes while the list still handles the press.
        QMetaObject::invokeMethod(this, [this, id = rows_->row(index.row()).id()] { remove(id); }, Qt::QueuedConnection);
    });
    zonePages_->addWidget(list_);
    column->addWidget(zone, 1);

    orb_ = new OrbButton(QStringLiteral("Xoá"), accent(ModuleID::shredder), collecting_);
    connect(orb_, &QAbstractButton::clicked, this, &ShredderView::confirm);
    column->addWidget(orb_, 0, Qt::AlignHCenter);

    pages_->addWidget(collecting_);
    // Sets the first state, the empty notice and a disabled orb; it needs the list, the notice and
    // the orb to exist already.
    updateState();
}

ShredderView::~ShredderView()
{
    // The dialogs are windows of their own; none may act for a screen that is gone.
    delete confirmation_.data();
    delete panel_.data();
}

std::optional<std::filesystem::path> ShredderView::localPath(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;   // a file on another machine
    // The encoded form keeps bytes that are no UTF-8, so such a name still finds its file.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return normalPath(std::string(bytes.constData(), size_t(bytes.size())));
}

std::optional<std::filesystem::path> ShredderView::normalPath(const std::filesystem::path& given)
{
    if (!given.is_absolute())
        return std::nullopt;
    std::string text = given.lexically_normal().native();
    // lexically_normal() works on the text alone and keeps a final slash: "/a/b/../c/" gives
    // "/a/c/", cut here to "/a/c". With the slash left on, filename() would be empty and itemFor()
    // would name the folder by its whole path. The size test keeps the root "/" from becoming
    // empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return std::filesystem::path(text);
}

ScanItem ShredderView::itemFor(const std::filesystem::path& path, std::int64_t size)
{
    const std::filesystem::path name = path.filename();
    // The root has no last component, so it is named by the path itself. "/tmp/a.txt" gives the
    // name "a.txt" and the detail "/tmp".
    return {.name = displayText(name.empty() ? path : name), .detail = displayText(path.parent_path()),
            .paths = {path}, .size = size, .mode = RemovalMode::delete_, .preselected = true};
}

QString ShredderView::confirmationTitle(std::size_t count)
{
    return QStringLiteral("Xoá vĩnh viễn %1 mục?").arg(qulonglong(count));
}

QString ShredderView::note()
{
    return Platform::platformWording(QStringLiteral(
        "Ổ SSD không hỗ trợ ghi đè đáng tin cậy, nên Kelvra chỉ xoá thẳng. Để người khác không khôi "
        "phục được dữ liệu, hãy bật FileVault."));
}

void ShredderView::add(const QList<QUrl>& urls)
{
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : urls)
        if (auto p = localPath(url))
            paths.push_back(std::move(*p));
    // When no URL names a local file, no batch starts and measuring_ stays as it is.
    if (!paths.empty())
        detach(measureAndAdd(std::move(paths)));   // nobody waits: the batch merges when measured
}

QCoro::Task<> ShredderView::measureAndAdd(std::vector<std::filesystem::path> paths)
{
    // Everything up to the co_await runs within the caller's call, so measuring() already counts
    // the batch when add() returns.
    ++measuring_;
    QPointer<ShredderView> self(this);
    auto measuring = inBackground(
        [measure = services_.measure, paths = std::move(paths)] {
            std::vector<ScanItem> out;
            out.reserve(paths.size());
            for (const auto& p : paths)
                out.push_back(itemFor(p, measure(p)));
            return out;
        },
        userInitiated);
    std::vector<ScanItem> measured = co_await measuring;
    if (!self)
        co_return;   // the screen went away: the batch is dropped
    // Must come after the check above, since the counter is a member of the screen.
    --measuring_;
    bool changed = false;
    for (ScanItem& item : measured) {
        const QString id = item.id();
        // Tested at merge time, as another batch may have landed during the measuring. items_
        // grows within the loop, so repeats inside one batch are caught too: A, A, B dropped on a
        // list holding B adds a single A.
        const bool listed = std::any_of(items_.begin(), items_.end(), [&](const ScanItem& i) { return i.id() == id; });
        if (listed)
            continue;
        items_.push_back(std::move(item));
        changed = true;
    }
    if (changed) {
        rebuildRows();
        emit itemsChanged();
    }
}

void ShredderView::pick()
{
    // One panel at a time. The panel deletes itself on closing, which turns panel_ null and lets
    // the next call open a new one.
    if (panel_)
        return;
    panel_ = new OpenPanel(OpenPanel::Choose::filesAndFolders, QStringLiteral("Thêm"), this, Env::home());
    panel_->setAttribute(Qt::WA_DeleteOnClose);
    connect(panel_, &QDialog::accepted, this, [this, panel = panel_] {
        if (!panel)
            return;
        std::vector<std::filesystem::path> paths;
        for (const auto& p : panel->chosen())
            if (auto path = normalPath(p))
                paths.push_back(std::move(*path));
        if (!paths.empty())
            detach(measureAndAdd(std::move(paths)));
    });
    panel_->open();
}

void ShredderView::remove(const QString& id)
{
    const auto before = items_.size();
    std::erase_if(items_, [&](const ScanItem& i) { return i.id() == id; });
    // An unknown identity changes nothing, so no signal goes out.
    if (items_.size() == before)
        return;
    rebuildRows();
    emit itemsChanged();
}

void ShredderView::confirm()
{
    if (items_.empty() || working_ || confirmation_)
        return;
    QPointer<ShredderView> self(this);
    confirmation_ = Dialog::ask(
        this,
        {confirmationTitle(items_.size()), QStringLiteral("Tệp không đi qua Thùng rác và không lấy lại được."),
         QStringLiteral("Xoá vĩnh viễn")},
        [self] {
            if (self)
                self->shred();
        },
        [self] {
            // Cleared by hand, so confirm() can ask again even if the dialog object still exists.
            if (self)
                self->confirmation_ = nullptr;
        });
}

void ShredderView::shred()
{
    // Checked again because shred() is public and can be reached without confirm().
    if (items_.empty() || working_)
        return;
    // Set before updateState(), which reads it to block the orb, and before the job starts, so a
    // second call returns above.
    working_ = true;
    updateState();
    emit workingChanged();
    // The coroutine gets its own copy of the list: batches that land meanwhile grow items_ without
    // joining this deletion.
    detach(runShred(items_));
}

QCoro::Task<> ShredderView::runShred(std::vector<ScanItem> batch)
{
    // Collected before the batch is moved into the job below; finish() needs them to know which
    // entries to drop.
    QSet<QString> ids;
    for (const ScanItem& i : batch)
        ids.insert(i.id());
    QPointer<ShredderView> self(this);
    // A context of its own that nobody cancels: once confirmed, the whole list goes.
    auto deleting = inBackground(
        [clean = services_.cleaner, batch = std::move(batch)] {
            ScanContext own;
            return clean(batch, own, Cleaner::FinderFallback::no);
        },
        userInitiated);
    CleanReport result = co_await deleting;
    // If the screen has gone, the deletion has still run to its end; just the report is dropped.
    if (!self)
        co_return;
    shredded_ = std::move(ids);
    // Must be stored before showDone(), which dereferences report_ without a check.
    report_ = std::move(result);
    working_ = false;
    showDone();
    updateState();
    emit reportChanged();
    emit workingChanged();
}

void ShredderView::showDone()
{
    // A done screen is still here if shred() is called again before finish(). It is replaced so
    // that the new report is the one shown.
    if (done_) {
        pages_->removeWidget(done_);
        delete done_;
    }
    QPointer<ShredderView> self(this);
    done_ = new DoneScreen(ModuleID::shredder, *report_, false, {}, [self] {
        if (self)
            self->finish();
    }, this);
    pages_->addWidget(done_);
    pages_->setCurrentWidget(done_);
}

void ShredderView::finish()
{
    // Having a report is what marks the done page as open, so a second click on its button does
    // nothing.
    if (!report_)
        return;
    report_.reset();
    // Only what the shred was given leaves the list; entries added while it ran stay.
    std::erase_if(items_, [&](const ScanItem& i) { return shredded_.contains(i.id()); });
    shredded_.clear();
    // The page is switched before the done screen is removed, so the layout does not have to
    // choose a new current page itself.
    pages_->setCurrentWidget(collecting_);
    if (done_) {
        pages_->removeWidget(done_);
        done_->deleteLater();   // its own button is still handling the click
        done_ = nullptr;
    }
    rebuildRows();
    emit reportChanged();
    emit itemsChanged();
}

void ShredderView::setHover(bool hover)
{
    if (hover_ == hover)
        return;
    hover_ = hover;
    // The zone paints from hover(), so it alone needs a repaint.
    dropZone_->update();
}

void ShredderView::rebuildRows()
{
    // The whole list is replaced, which keeps row n of the adapter equal to items_[n].
    rows_->setRows(items_);
    updateState();
}

// Derives the zone's page and the orb's state from items_ and working_ alone, so it can be called
// at any time and any number of times. While a deletion runs the list stays visible and the orb is
// busy and disabled.
void ShredderView::updateState()
{
    zonePages_->setCurrentWidget(items_.empty() ? emptyNotice_ : static_cast<QWidget*>(list_));
    orb_->setBusy(working_);
    orb_->setDisabled(items_.empty() || working_);
}

} // namespace kelvra
