/*
 * Lists the installed applications on the left and, for the chosen one, its facts and related
 * files on the right, and removes it after a confirmation. The model passed in holds the state:
 * clicks, typing and the sort control write to it, and its signals drive the follow methods and
 * the row adapters that refresh the screen. Two delegates measure and paint the rows and name the
 * areas that take clicks, reading the adapters and the model through a pointer to the screen. Work
 * in the model is started as detached tasks, the first of them a load when the screen is first
 * shown. Both stacks are switched by page number, so the order in which their pages are added
 * matters.
 */
#include "ui/uninstaller/UninstallerView.h"

#include "engine/Background.h"
#include "models/ByteSize.h"
#include "models/UninstallerModel.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/CheckBox.h"
#include "ui/design/Formats.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/RowList.h"
#include "ui/design/Spinner.h"
#include "ui/design/Theme.h"
#include "ui/design/ReportAlert.h"
#include "ui/design/ToolHeader.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kelvra {

namespace {

constexpr int kAppColumn = 280;

// The row fonts come from functions because the delegates use each one twice, to measure the row
// and to draw it. Using a different font in one of the two places would cut or misplace the text.
QFont nameFont() { return Theme::font(13, QFont::Medium); }
QFont sizeFont() { return Theme::font(12); }
QFont itemFont() { return Theme::font(13); }
QFont itemDetailFont() { return Theme::font(11.5); }
QFont itemSizeFont() { return Theme::font(12.5); }


void dim(QLabel* label, qreal opacity)
{
    // The label's own palette is copied and written back with just the text colour replaced, so
    // its other colours stay as they were.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Theme::white(opacity));
    label->setPalette(pal);
}

QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFont(font);
    // By default QLabel guesses the format, and a name that looks like HTML would be rendered as
    // rich text.
    l->setTextFormat(Qt::PlainText);   // names, versions and identifiers come from the bundles
    return l;
}

// The search field's capsule: black at 0.2 behind a frameless line edit.
class SearchCapsule : public QWidget {
public:
    explicit SearchCapsule(QLineEdit* edit, QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(12, 8, 12, 8);
        // Adding the field to the layout makes this capsule its parent and owner; the field is
        // created without one.
        l->addWidget(edit);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::black(0.2));
        // A corner radius of half the height gives fully round ends: a capsule 36 high gets a
        // radius of 18.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

} // namespace

// ---- rows

InstalledAppRows::InstalledAppRows(UninstallerModel& model, QObject* parent)
    : ListAdapter(
          [](const InstalledApp& app, int role) -> QVariant {
              if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                  return app.name;
              return {};
          },
          parent)
{
    // The adapter takes its rows from shown() and follows three signals, because the list changes
    // with the applications, the search text and the sort order. The model is captured by
    // reference and must outlive the adapter.
    follow(&model, [&model] { return model.shown(); }, &UninstallerModel::appsChanged, &UninstallerModel::queryChanged,
           &UninstallerModel::bySizeChanged);
    // Choosing another application changes the highlight and not the rows, so a repaint is enough.
    repaintOn(&model, &UninstallerModel::currentChanged);
}

LeftoverRows::LeftoverRows(UninstallerModel& model, QObject* parent)
    : ListAdapter(
          [](const ScanItem& item, int role) -> QVariant {
              if (role == Qt::DisplayRole)
                  return item.name;
              if (role == Qt::ToolTipRole)
                  return item.id();
              // The accessible text is phrased as an action, "select" plus the name; the delegate
              // passes it on as the name of the row's check box.
              if (role == Qt::AccessibleTextRole)
                  return QStringLiteral("Chọn ") + item.name;
              return {};
          },
          parent)
{
    follow(&model, [&model] { return model.leftovers(); }, &UninstallerModel::leftoversChanged);
    // Ticking a row changes which items are kept, not which rows exist, so the list is repainted
    // rather than filled again.
    repaintOn(&model, &UninstallerModel::keptChanged);
}

// ---- sort control

namespace {
const QString& segmentLabel(int segment)
{
    // Index 0 is sorting by name, 1 sorting by size. No other index is valid, and the rest of the
    // control relies on this order. The array is static, so the returned reference stays valid.
    static const QString labels[2] = {QStringLiteral("Tên"), QStringLiteral("Dung lượng")};
    return labels[segment];
}

QFont segmentFont() { return Theme::font(12.5, QFont::Medium); }

// One segment: light when chosen, its text white or dimmed.
class Segment : public QAbstractButton {
public:
    Segment(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // Buttons with the same parent then form an exclusive group: checking one unchecks the
        // other, and a click on the checked one leaves it checked.
        setAutoExclusive(true);
        setFocusPolicy(Qt::StrongFocus);
        setFont(segmentFont());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::white(0.3));
            p.drawRoundedRect(r, 5, 5);
        }
        p.setPen(isChecked() ? QColor(Qt::white) : Theme::white(0.75));
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter, text());
        if (Theme::showsFocusRing(this)) {
            QPainterPath ring;
            // The ring is drawn one pixel inside the edge, because anything painted beyond the
            // widget's bounds would be clipped.
            ring.addRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
            Theme::paintFocusRing(p, ring);
        }
    }
};
} // namespace

SortControl::SortControl(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Sắp xếp"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int s : {0, 1}) {
        segments_[s] = new Segment(segmentLabel(s), this);
        // A click, an arrow key or assistive technology: whatever checks the segment chooses it.
        connect(segments_[s], &QAbstractButton::toggled, this, [this, s](bool on) {
            // A switch toggles both segments; the one going off is ignored. The second test keeps
            // a change made by setBySize() silent: it stores bySize_ first, so when segment 1
            // comes on, true equals true and nothing is emitted. On a click bySize_ still has the
            // old value, so chosen() is emitted once.
            if (!on || bySize_ == (s == 1))
                return;
            bySize_ = s == 1;
            Q_EMIT chosen(bySize_);
        });
    }
    // One segment is checked from the start, and the exclusive group then keeps exactly one
    // checked.
    segments_[0]->setChecked(true);
}

QSize SortControl::sizeHint() const
{
    const QFontMetrics fm(segmentFont());
    // Each label gets 12 pixels on both sides, hence 4 × 12, and the control has a rim of 2 on
    // each edge. Labels 24 and 66 wide give 24 + 66 + 48 + 4 = 142. Of the 10 added to the height,
    // 4 are the rim and 6 are room around the text.
    return {fm.horizontalAdvance(segmentLabel(0)) + fm.horizontalAdvance(segmentLabel(1)) + 4 * 12 + 4, fm.height() + 10};
}

QRect SortControl::segmentRect(int segment) const
{
    const QFontMetrics fm(segmentFont());
    const int first = fm.horizontalAdvance(segmentLabel(0)) + 24;
    if (segment == 0)
        return QRect(2, 2, first, height() - 4);
    // The second segment takes what the first leaves, so the two meet without a gap. At a width of
    // 142 with a first label of 24, the first covers 48 pixels from x = 2 and the second 142 - 4 -
    // 48 = 90 from x = 50.
    return QRect(2 + first, 2, width() - 4 - first, height() - 4);
}

void SortControl::resizeEvent(QResizeEvent*)
{
    for (int s : {0, 1})
        segments_[s]->setGeometry(segmentRect(s));
}

void SortControl::mousePressEvent(QMouseEvent* event)
{
    // A press given to the control itself (the segments take their own): the segment under it.
    for (int s : {0, 1})
        if (segmentRect(s).contains(event->position().toPoint()))
            segments_[s]->click();
}

void SortControl::setBySize(bool bySize)
{
    // This must be stored before the segment is checked, or the toggled handler would take the
    // model's value for a user's choice and emit chosen().
    bySize_ = bySize;
    if (!segments_[bySize ? 1 : 0]->isChecked())
        segments_[bySize ? 1 : 0]->setChecked(true);
}

void SortControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::white(0.12));
    p.drawRoundedRect(QRectF(rect()), 7, 7);
}

// ---- delegates

class UninstallerView::AppDelegate : public RowDelegate {
public:
    AppDelegate(RowList* list, UninstallerView* screen) : RowDelegate(list), screen_(screen) {}

    static int rowHeight()
    {
        // The taller of the 32-pixel icon and the two text lines with 1 pixel between them, plus 8
        // pixels of padding above and below. Lines of 16 and 15 make 32, so the row is 48 high.
        return std::max(32, QFontMetrics(nameFont()).height() + 1 + QFontMetrics(sizeFont()).height()) + 16;
    }

    // The extra 2 pixels are the gap between rows; spots() and paint() take them off again, so all
    // three must agree.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {rowWidth(), rowHeight() + 2}; }

    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        // The whole row takes clicks.
        return {{0, rect.adjusted(0, 0, 0, -2), true, {}, index.data(Qt::DisplayRole).toString()}};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const InstalledApp& app = screen_->apps_->app(index.row());
        const QRect row = option.rect.adjusted(0, 0, 0, -2);
        const auto& current = screen_->model_.current();
        const QColor ink = screen_->palette().color(QPalette::WindowText);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The highlight compares URLs and nothing else, so it stays on the right row even if the
        // model's copy of the application differs in other fields, such as its size.
        if (current && current->url == app.url) {
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::white(0.18));
            p->drawRoundedRect(QRectF(row), 10, 10);
        }
        const QRect inner = row.adjusted(8, 8, -8, -8);
        // QRect::center() rounds down for an even height: with an inner area of 32 pixels from y =
        // 8, the centre is 23, and 23 - 15 puts the icon at 8, filling the area exactly.
        paintFileIcon(*p, QRect(inner.left(), inner.center().y() - 15, 32, 32), app.url, app.icon);
        const int left = inner.left() + 32 + 10;
        const int width = inner.right() - left;
        const int nameH = QFontMetrics(nameFont()).height();
        const int sizeH = QFontMetrics(sizeFont()).height();
        // Centres the two lines as one block; the final 1 makes up for the same rounding. With 32
        // pixels of text around a centre of 23, the top is 23 - 16 + 1 = 8.
        const int top = inner.center().y() - (nameH + 1 + sizeH) / 2 + 1;
        p->setPen(ink);
        p->setFont(nameFont());
        p->drawText(QRect(left, top, width, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont()).elidedText(app.name, Qt::ElideRight, width));
        p->setPen(Theme::withAlpha(ink, 0.7));
        p->setFont(sizeFont());
        p->drawText(QRect(left, top + nameH + 1, width, sizeH), Qt::AlignLeft | Qt::AlignVCenter, sizeLine(app));
        p->restore();
    }

private:
    UninstallerView* screen_;
};

class UninstallerView::LeftoverDelegate : public RowDelegate {
public:
    LeftoverDelegate(RowList* list, UninstallerView* screen) : RowDelegate(list), screen_(screen) {}

    // The click area is 25 pixels square, while paint() draws a 17-pixel box inside it with a
    // margin of 4 on each side, which makes the box easier to hit.
    static QRect box(const QRect& row) { return QRect(row.left(), row.center().y() - 12, 25, 25); }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const int texts = QFontMetrics(itemFont()).height() + 1 + QFontMetrics(itemDetailFont()).height();
        // At least as high as the click area, plus 8 pixels of air and the 2-pixel gap between
        // rows. Text lines of 16 and 14 give 31 + 8 + 2 = 41.
        return {rowWidth(), std::max(25, texts) + 8 + 2};
    }

    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        const ScanItem& item = screen_->leftovers_->item(index.row());
        // The model records the items to keep, so the test is reversed: an item in kept() shows
        // unticked, and one the user has not touched shows ticked. Unlike in the application list,
        // the spot is just the box, not the whole row.
        return {{0, box(rect.adjusted(0, 0, 0, -2)), true, {}, index.data(Qt::AccessibleTextRole).toString(),
                 Kind::checkBox, screen_->model_.kept().contains(item.id()) ? CheckState::off : CheckState::on}};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ScanItem& item = screen_->leftovers_->item(index.row());
        const QRect row = option.rect.adjusted(0, 0, 0, -2);
        const QColor ink = screen_->palette().color(QPalette::WindowText);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect b = box(row);
        // This has to be the same test as in spots(), or the painted tick and the reported check
        // state would disagree.
        CheckBox::paint(*p, QRectF(b.topLeft() + QPointF(4, 4), QSizeF(17, 17)),
                        screen_->model_.kept().contains(item.id()) ? CheckState::off : CheckState::on);
        const QString size = byteSizeText(item.size);
        const int sizeW = QFontMetrics(itemSizeFont()).horizontalAdvance(size);
        const int left = b.right() + 1 + 10;
        // The size text is placed first, at the right, and the name gets what is left, with a
        // floor of 10 so the width cannot turn negative in a narrow row. For a row from 0 to 399
        // and a size 50 wide, left is 35 and the width is 399 - 4 - 50 - 10 - 35 = 300.
        const int width = std::max(10, row.right() - 4 - sizeW - 10 - left);
        const int nameH = QFontMetrics(itemFont()).height();
        const int detailH = QFontMetrics(itemDetailFont()).height();
        const int top = row.center().y() - (nameH + 1 + detailH) / 2 + 1;
        p->setPen(ink);
        p->setFont(itemFont());
        // The name is cut in the middle so that both its beginning and its ending, often a file
        // extension, stay readable.
        p->drawText(QRect(left, top, width, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(itemFont()).elidedText(item.name, Qt::ElideMiddle, width));
        p->setPen(Theme::withAlpha(ink, 0.65));
        p->setFont(itemDetailFont());
        p->drawText(QRect(left, top + nameH + 1, width, detailH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(itemDetailFont()).elidedText(item.detail, Qt::ElideRight, width));
        p->setPen(ink);
        p->setFont(itemSizeFont());
        // QRect counts its right edge as part of the rectangle, so the width of sizeW + 1 makes
        // the text end exactly 4 pixels before the row's right edge.
        p->drawText(QRect(row.right() - 4 - sizeW, row.top(), sizeW + 1, row.height()), Qt::AlignRight | Qt::AlignVCenter, size);
        p->restore();
    }

private:
    UninstallerView* screen_;
};

// ---- screen

UninstallerView::UninstallerView(UninstallerModel& model, const QColor& accent, QWidget* parent)
    : QWidget(parent), model_(model), sort_(new SortControl), appList_(new RowList), leftoverList_(new RowList),
      apps_(new InstalledAppRows(model, this)), leftovers_(new LeftoverRows(model, this)),
      appDelegate_(new AppDelegate(appList_, this)), leftoverDelegate_(new LeftoverDelegate(leftoverList_, this))
{
    // Members are initialised in the order the class declares them, not the order written above.
    // The delegates are given the two lists, so the lists must stay declared before the delegates.
    Q_UNUSED(accent);   // this screen draws nothing in the module's colour
    setObjectName(QStringLiteral("screen-uninstaller"));
    setAttribute(Qt::WA_TranslucentBackground);
    header_ = new ToolHeader(ModuleID::uninstaller, sort_, this);
    // The control and the search field start from the model's values, so a sort order or query
    // already set there shows at once. This call emits no chosen().
    sort_->setBySize(model_.bySize());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(header_);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    column->addLayout(row, 1);

    // Application column.
    auto* apps = new QWidget(this);
    apps->setFixedWidth(kAppColumn);
    auto* appsLayout = new QVBoxLayout(apps);
    appsLayout->setContentsMargins(0, 0, 0, 0);
    appsLayout->setSpacing(10);
    search_ = new QLineEdit(model_.query());
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Tìm ứng dụng"));
    search_->setFont(Theme::font(13));
    search_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette sp = search_->palette();
    // The field's own background is made transparent so that the capsule painted behind it shows
    // through.
    sp.setColor(QPalette::Base, Qt::transparent);
    sp.setColor(QPalette::Text, Qt::white);
    sp.setColor(QPalette::PlaceholderText, Theme::white(0.5));
    search_->setPalette(sp);
    appsLayout->addWidget(new SearchCapsule(search_, apps));
    appStack_ = new QStackedWidget(apps);
    auto* waiting = new QWidget;
    (new QVBoxLayout(waiting))->addWidget(new Spinner(Spinner::kRegular, waiting), 0, Qt::AlignCenter);
    appList_->setModel(apps_);
    appList_->setItemDelegate(appDelegate_);
    // With the bar permanently there, the rows keep one width whether or not the list overflows.
    appList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The waiting page has to be added first: followApps below selects the pages as 0 for waiting
    // and 1 for the list.
    appStack_->addWidget(waiting);
    appStack_->addWidget(appList_);
    appsLayout->addWidget(appStack_, 1);
    row->addWidget(apps);

    // Detail area.
    detailStack_ = new QStackedWidget(this);
    auto* empty = new QWidget;
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setSpacing(20);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(new Emblem(ModuleID::uninstaller, 150, empty), 0, Qt::AlignHCenter);
    auto* hint = new QLabel(QStringLiteral("Chọn một ứng dụng để xem nó đã để lại những gì."), empty);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    dim(hint, 0.8);
    emptyLayout->addWidget(hint);
    emptyLayout->addStretch(1);
    // The hint becomes page 0 and the panel, added further down, page 1; followCurrent() depends
    // on this order.
    detailStack_->addWidget(empty);

    auto* panel = new Panel;
    auto* detail = new QVBoxLayout(panel);
    detail->setContentsMargins(18, 18, 18, 18);
    detail->setSpacing(14);
    auto* appHeader = new QHBoxLayout;
    appHeader->setSpacing(14);
    // The icon and the labels of this panel start empty and are filled by followCurrent() and
    // followLeftovers().
    icon_ = new FileIcon({}, 64, panel);
    appHeader->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(3);
    name_ = plainLabel(Theme::font(20, QFont::Bold), panel);
    version_ = plainLabel(Theme::font(12), panel);
    // Lets the user select and copy the version and bundle identifier.
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dim(version_, 0.7);
    lastUsed_ = plainLabel(Theme::font(12), panel);
    dim(lastUsed_, 0.7);
    facts->addWidget(name_);
    facts->addWidget(version_);
    facts->addWidget(lastUsed_);
    appHeader->addLayout(facts, 1);
    detail->addLayout(appHeader);
    detail->addWidget(Theme::divider(panel));
    heading_ = plainLabel(Theme::font(13, QFont::DemiBold), panel);
    detail->addWidget(heading_);
    leftoverList_->setModel(leftovers_);
    leftoverList_->setItemDelegate(leftoverDelegate_);
    leftoverList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    detail->addWidget(leftoverList_, 1);
    auto* footer = new QHBoxLayout;
    total_ = plainLabel(Theme::font(20, QFont::Bold), panel);
    busy_ = new Spinner(Spinner::kSmall, panel);
    uninstall_ = new PillButton(QStringLiteral("Gỡ cài đặt"), true, panel);
    footer->addWidget(total_);
    footer->addStretch(1);
    footer->addWidget(busy_);
    footer->addWidget(uninstall_);
    detail->addLayout(footer);
    detailStack_->addWidget(panel);
    row->addWidget(detailStack_, 1);

    // Bindings: the field and the segments write the model; the model's values come back.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setQuery(text); });
    connect(&model_, &UninstallerModel::queryChanged, this, [this] {
        // After typing, the two texts are already equal and the field is left alone; setText()
        // would move the cursor to the end while the user is still editing in the middle.
        if (search_->text() != model_.query())
            search_->setText(model_.query());
    });
    connect(sort_, &SortControl::chosen, this, [this](bool bySize) { model_.setBySize(bySize); });
    connect(&model_, &UninstallerModel::bySizeChanged, this, [this] { sort_->setBySize(model_.bySize()); });
    // The screen never waits for the model's work: whatever ends after it has gone only changes the model.
    connect(appDelegate_, &RowDelegate::activated, this, [this](const QModelIndex& index, int) {
        detach(model_.select(apps_->app(index.row())));
    });
    connect(leftoverDelegate_, &RowDelegate::activated, this,
            [this](const QModelIndex& index, int) { model_.toggle(leftovers_->item(index.row())); });
    connect(uninstall_, &QPushButton::clicked, this, &UninstallerView::confirm);

    // The spinner shows just while there is nothing to list yet. A reload with applications
    // already present keeps the list in view, and a load that finds none ends on the empty list,
    // not on an endless spinner.
    auto followApps = [this] { appStack_->setCurrentIndex(model_.apps().empty() && model_.loading() ? 0 : 1); };
    connect(&model_, &UninstallerModel::appsChanged, this, followApps);
    connect(&model_, &UninstallerModel::loadingChanged, this, followApps);
    // Signals report later changes, so the present state is applied once by hand, here and in the
    // two follow calls below.
    followApps();
    connect(&model_, &UninstallerModel::currentChanged, this, &UninstallerView::followCurrent);
    connect(&model_, &UninstallerModel::leftoversChanged, this, &UninstallerView::followLeftovers);
    connect(&model_, &UninstallerModel::keptChanged, this, &UninstallerView::followLeftovers);
    connect(&model_, &UninstallerModel::busyChanged, this, &UninstallerView::followBusy);
    followCurrent();
    followBusy();

    // The alert reads the message through the first callback and clears it in the model through
    // the second; the model stays the one place where the message is held.
    alert_ = new ReportAlert(this, QStringLiteral("Gỡ cài đặt"), [this] { return model_.message(); },
                             [this] { model_.setMessage(std::nullopt); });
    connect(&model_, &UninstallerModel::messageChanged, alert_, &ReportAlert::sync);
}

QString UninstallerView::sizeLine(const InstalledApp& app)
{
    // A size below 1 is taken as not measured yet, so 0 shows the "measuring" text and 1 already
    // shows a size.
    return app.size >= 1 ? byteSizeText(app.size) : QStringLiteral("Đang đo…");
}

void UninstallerView::followCurrent()
{
    const auto& current = model_.current();
    // With no current application the labels keep their old texts, which is harmless since the
    // hint page covers them.
    detailStack_->setCurrentIndex(current ? 1 : 0);
    if (current) {
        icon_->setPath(current->url, current->icon);
        name_->setText(current->name);
        // Both values go into a single arg() call, which replaces the placeholders in one pass.
        // With chained calls, a "%2" inside the version text would itself be replaced.
        version_->setText(QStringLiteral("Phiên bản %1 · %2").arg(current->version, current->bundleID));
        lastUsed_->setText(current->lastUsed ? QStringLiteral("Dùng lần cuối ") + shortDate(*current->lastUsed)
                                             : QStringLiteral("Chưa rõ lần dùng cuối"));
    }
    // The total includes the application's own size, so it has to be worked out again even when
    // the leftovers have not changed.
    followLeftovers();
}

void UninstallerView::followLeftovers()
{
    // The heading goes by all leftovers, the total just by the chosen ones, so unticking
    // everything leaves the heading as it is. An application of 300 MB with chosen items of 50 and
    // 30 MB shows 380 MB.
    heading_->setText(model_.leftovers().empty() ? QStringLiteral("Không thấy tệp liên quan") : QStringLiteral("Tệp liên quan"));
    std::int64_t total = model_.current() ? model_.current()->size : 0;
    for (const auto& item : model_.chosen())
        total += item.size;
    total_->setText(byteSizeText(total));
}

void UninstallerView::followBusy()
{
    busy_->setVisible(model_.busy());
    // Disabling the button is the visible half of the rule; confirm() tests busy() again itself.
    uninstall_->setEnabled(!model_.busy());
}

Dialog::Question UninstallerView::question(const InstalledApp& app, std::size_t leftovers)
{
    // A packaged application is removed by the system's package manager, a Flatpak one by
    // Flatpak: only their leftovers go to the Trash.
    if (app.isPackaged())
        return {QStringLiteral("Gỡ %1?").arg(app.name),
                QStringLiteral("Trình quản lý gói của hệ thống sẽ gỡ ứng dụng; chỉ %1 mục liên quan đã chọn vào Thùng rác.")
                    .arg(qint64(leftovers)),
                QStringLiteral("Gỡ cài đặt")};
    // Reached just when the packaged test has failed, so an application for which both tests hold
    // gets the packaged wording. Each branch returns the title, the explanation and the text of
    // the confirming button; the last is the one case where the application itself goes to the
    // Trash, and its button says so.
    if (app.isFlatpak())
        return {QStringLiteral("Gỡ %1?").arg(app.name),
                QStringLiteral("Ứng dụng sẽ được đóng và gỡ bằng Flatpak; %1 mục liên quan vào Thùng rác.")
                    .arg(qint64(leftovers)),
                QStringLiteral("Gỡ cài đặt")};
    return {QStringLiteral("Gỡ %1?").arg(app.name),
            QStringLiteral("Ứng dụng sẽ được đóng, rồi vào Thùng rác cùng %1 mục liên quan.").arg(qint64(leftovers)),
            QStringLiteral("Chuyển vào Thùng rác")};
}

void UninstallerView::confirm()
{
    // Nothing is asked without a current application, while the model is busy, or while
    // confirmation_ still points to a dialog.
    if (!model_.current() || model_.busy() || confirmation_)
        return;
    // What the dialog names is what goes: leftovers found after it opened are not added.
    const InstalledApp app = *model_.current();
    const std::vector<ScanItem> chosen = model_.chosen();
    auto* box = new Dialog(question(app, chosen.size()), this);
    // The answer arrives after this function has returned, so the lambda carries its own copies of
    // the application and the items.
    connect(box, &Dialog::confirmed, this, [this, app, chosen] {
        detach(model_.uninstall(app, chosen));
    });
    confirmation_ = box;
    box->open();
}


void UninstallerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, not just the first time, so the flag
    // keeps the load to one per screen. Loading here instead of in the constructor means that a
    // screen that is built but not shown starts no work.
    if (appeared_)
        return;
    appeared_ = true;
    detach(model_.load(false));
}

} // namespace kelvra
