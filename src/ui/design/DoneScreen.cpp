/*
 * Lays out the result of a clean as one centred column: logo, headline, optional detail line,
 * optional failure panel, optional review button, and the finish button at the foot. The two text
 * functions choose their wording from the report's freed and trashed sizes and its removed items,
 * and the constructor leaves out whatever has nothing to show. Failures pass through a
 * ListAdapter, which answers each role from a Failure, into a RowList whose FailureDelegate
 * measures and paints the rows. Panel height, row size, painting and tooltip hit-testing rest on
 * the same top, bottom and height arithmetic, so these must change together.
 */
#include "ui/design/DoneScreen.h"

#include "models/ByteSize.h"
#include "ui/design/Buttons.h"
#include "ui/design/ListAdapter.h"
#include "ui/design/Logo.h"
#include "ui/design/RowList.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra {
namespace {

constexpr int kPanelWidth = 460;
constexpr int kPanelMaxHeight = 170;
constexpr int kPadding = 14;   // round the list, inside the scrolled area
constexpr int kGap = 8;        // below the heading and between entries
// 460 - 28 - 12 = 420 pixels. The scroll bar's share is taken off whether or not one shows, so the
// cut of a name doesn't depend on the list's length.
constexpr int kNameWidth = kPanelWidth - 2 * kPadding - 12;   // padding and the scroll bar

// Row heights are measured with these fonts and the text is drawn with them, so both sides must go
// through these functions or lines would be clipped or overlap.
QFont headingFont() { return Theme::font(13, QFont::DemiBold); }
QFont nameFont() { return Theme::font(13); }
QFont reasonFont() { return Theme::font(12); }

QString headingText(size_t count) { return QStringLiteral("%1 mục chưa dọn được").arg(count); }

// A file's name may hold line breaks: the name line shows them as spaces.
QString oneLine(QString name)
{
    // Each break becomes exactly one space, so the length stays the same; `name` is a copy, so the
    // caller's string keeps its breaks for the tooltip.
    for (QChar& c : name)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return name;
}

// Height of the reason once wrapped at `width`. The 100000 only gives the text room to grow
// downwards; a width of zero or less is raised to 1 so that the rectangle stays valid.
int reasonHeight(const QString& reason, int width)
{
    return QFontMetrics(reasonFont()).boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, reason).height();
}

// A failure's row: its name on one line over its reason, wrapped. The first row carries the
// heading above its entry and the padding the panel has at the top, the last one that at
// the bottom; between entries each row keeps half the gap, so the rows sit as one column.
class FailureDelegate : public RowDelegate {
public:
    using RowDelegate::RowDelegate;

    // The rectangles of one row, in the same coordinates as the row's own rectangle.
    struct Layout {
        QRect heading;   // empty but in the first row
        QRect entry;     // name and reason
        QRect name;
        QRect reason;
    };

    // Space above the entry: 14 + heading height + 8 in row 0, otherwise 4. With the 4 that
    // bottom() gives the row before, two entries stand 8 apart. A lone row is both first and last,
    // so it gets the heading and the full padding at its foot.
    static int top(int row) { return row == 0 ? kPadding + QFontMetrics(headingFont()).height() + kGap : kGap / 2; }
    static int bottom(int row, int count) { return row == count - 1 ? kPadding : kGap / 2; }
    // Must add up to what layout() hands out: the 1 is the blank pixel line between name and
    // reason. `width` is the whole row's width; the side padding comes off here.
    static int height(const QString& reason, int row, int count, int width)
    {
        return top(row) + QFontMetrics(nameFont()).height() + 1 + reasonHeight(reason, width - 2 * kPadding)
               + bottom(row, count);
    }

    static Layout layout(const QRect& rect, const QModelIndex& index)
    {
        const int row = index.row();
        const int count = index.model()->rowCount();
        const int width = rect.width() - 2 * kPadding;
        Layout l;
        if (row == 0)
            l.heading = QRect(rect.left() + kPadding, rect.top() + kPadding, width, QFontMetrics(headingFont()).height());
        // Takes top() and bottom() off the row, which leaves the name, one blank line and the
        // reason.
        l.entry = QRect(rect.left() + kPadding, rect.top() + top(row), width,
                        rect.height() - top(row) - bottom(row, count));
        l.name = QRect(l.entry.topLeft(), QSize(width, QFontMetrics(nameFont()).height()));
        // QRect::bottom() is the last pixel inside the rectangle, so + 2 skips one blank line.
        // With a name 18 high and a reason 30 high, the entry is 49 high and ends at 48, the name
        // ends at 17, and the reason starts at 19 with height 48 - 17 - 1 = 30.
        l.reason = QRect(l.entry.left(), l.name.bottom() + 2, width, l.entry.bottom() - l.name.bottom() - 1);
        return l;
    }

    // Depends on the row's position and the row count as well as the reason, since the first and
    // last rows carry the extra padding.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return {rowWidth(), height(index.data(DoneScreen::ReasonRole).toString(), index.row(), index.model()->rowCount(),
                                   rowWidth())};
    }
    std::vector<Spot> spots(const QRect&, const QModelIndex&) const override { return {}; }
    QRect ringRect(const QRect& rect, const QModelIndex& index) const override
    {
        // Surrounds the entry without the heading. Growing by 3 up and down stays inside the 4
        // that each row keeps of the gap, so the ring doesn't reach into the next row.
        return layout(rect, index).entry.adjusted(-6, -3, 6, 3);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Layout l = layout(option.rect, index);
        p->save();
        // Names and reasons come from outside: plain text.
        if (!l.heading.isNull()) {
            p->setPen(Theme::white(1));
            p->setFont(headingFont());
            p->drawText(l.heading, Qt::AlignLeft | Qt::AlignVCenter, headingText(size_t(index.model()->rowCount())));
        }
        p->setPen(Theme::white(1));
        p->setFont(nameFont());
        p->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(DoneScreen::ShownNameRole).toString());
        p->setPen(Theme::white(0.7));
        p->setFont(reasonFont());
        p->drawText(l.reason, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, index.data(DoneScreen::ReasonRole).toString());
        p->restore();
    }

    // Returning true ends the event here; passed on to the base class, a tooltip request over the
    // reason or heading would be handled as one for the whole row.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // The whole name shows over its cut line only.
        if (event->type() == QEvent::ToolTip && !layout(option.rect, index).name.contains(event->pos())) {
            ToolTip::show(event->globalPos(), {}, view->viewport(), {});
            return true;
        }
        return RowDelegate::helpEvent(event, view, option, index);
    }
};

// The failures, inside a panel 460 wide and at most 170 tall; longer lists scroll.
RowList* makeFailureList(const std::vector<CleanReport::Failure>& failures, QWidget* parent)
{
    auto* list = new RowList(parent);
    list->setObjectName(QStringLiteral("failures"));
    list->setAccessibleName(headingText(failures.size()));
    // Given the list as its second argument because a Qt view doesn't take ownership of its model;
    // the same holds for the delegate below.
    auto* rows = new ListAdapter<CleanReport::Failure>(
        [](const CleanReport::Failure& f, int role) -> QVariant {
            switch (role) {
            case Qt::DisplayRole:
                return f.name + QStringLiteral(": ") + f.reason;
            case Qt::ToolTipRole:
                return f.name;
            case DoneScreen::ShownNameRole:
                // Line breaks go before the cut, so the width is measured on the text as drawn.
                // The tooltip role above keeps the full name.
                return QFontMetrics(nameFont()).elidedText(oneLine(f.name), Qt::ElideRight, kNameWidth);
            case DoneScreen::ReasonRole:
                return f.reason;
            default:
                return {};
            }
        },
        list);
    rows->setRows(failures);
    list->setModel(rows);
    list->setItemDelegate(new FailureDelegate(list));
    list->setFixedWidth(kPanelWidth);
    int height = 0;
    const int count = int(failures.size());
    // Stops measuring once the limit is reached, so a long report costs only a few text layouts.
    // Rows of 70, 50 and 60 add up to 180, the loop ends there and the list is fixed at 170. The
    // real `count` is passed so that only the true last row gets the bottom padding.
    for (int i = 0; i < count && height < kPanelMaxHeight; ++i)
        height += FailureDelegate::height(failures[size_t(i)].reason, i, count, kPanelWidth);
    list->setFixedHeight(std::min(kPanelMaxHeight, height));
    return list;
}

} // namespace

// The first match wins, so freed space goes before trashed space. Items removed with both sizes at
// zero still count as done; only a report without any of the three says that nothing was cleaned.
QString DoneScreen::headline(const CleanReport& report)
{
    if (report.freed > 0)
        return QStringLiteral("Đã giải phóng ") + byteSizeText(report.freed);
    if (report.trashed > 0)
        return QStringLiteral("Đã chuyển ") + byteSizeText(report.trashed) + QStringLiteral(" vào Thùng rác");
    if (!report.removed.isEmpty())
        return QStringLiteral("Đã dọn xong");
    return QStringLiteral("Chưa dọn được mục nào");
}

// Completes headline(): when that names the freed size, this adds the trashed one; when it names
// the trashed size, this tells when the space comes back. Otherwise it gives the number of removed
// items, such as "3 mục đã được dọn."
QString DoneScreen::detail(const CleanReport& report)
{
    if (report.freed > 0 && report.trashed > 0)
        return QStringLiteral("Thêm ") + byteSizeText(report.trashed) + QStringLiteral(" đã vào Thùng rác.");
    if (report.trashed > 0)
        return QStringLiteral("Dung lượng sẽ trở lại sau khi bạn đổ Thùng rác.");
    if (!report.removed.isEmpty())
        return QString::number(report.removed.size()) + QStringLiteral(" mục đã được dọn.");
    return {};
}

DoneScreen::DoneScreen(ModuleID module, const CleanReport& report, bool hasMore, std::function<void()> review,
                       std::function<void()> finish, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("done-") + toString(module));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 28);
    column->setSpacing(14);
    // Shares the spare height equally with the stretch before the finish button, which centres the
    // content and keeps that button at the bottom.
    column->addStretch(1);
    auto* logo = new AssemblingLogo(160, this);
    logo->setObjectName(QStringLiteral("logo"));
    column->addWidget(logo, 0, Qt::AlignHCenter);
    // The logo's widget margin covers most of the 20 below the mark.
    column->addSpacing(std::max(0, 20 - int(160 * LogoMark::kMargin)));

    auto* headlineLabel = Theme::plainLabel(headline(report), Theme::font(28, QFont::Bold), 1, this);
    headlineLabel->setObjectName(QStringLiteral("headline"));
    column->addWidget(headlineLabel, 0, Qt::AlignHCenter);

    const QString more = detail(report);
    if (!more.isEmpty()) {
        auto* detailLabel = Theme::plainLabel(more, Theme::font(15), 0.8, this);
        detailLabel->setObjectName(QStringLiteral("detail"));
        column->addWidget(detailLabel, 0, Qt::AlignHCenter);
    }

    if (!report.failures.empty()) {
        auto* panel = new Panel(this);
        panel->setObjectName(QStringLiteral("failure-panel"));
        auto* inside = new QVBoxLayout(panel);
        inside->setContentsMargins(0, 0, 0, 0);
        RowList* failureList = makeFailureList(report.failures, panel);
        inside->addWidget(failureList);
        // The list has already fixed its own size, and the layout inside has no margins, so the
        // panel matches it exactly.
        panel->setFixedSize(failureList->width(), failureList->height());
        column->addWidget(panel, 0, Qt::AlignHCenter);
    }

    if (hasMore) {
        auto* reviewButton = new PillButton(QStringLiteral("Xem các mục còn lại"), false, this);
        reviewButton->setObjectName(QStringLiteral("review"));
        column->addWidget(reviewButton, 0, Qt::AlignHCenter);
        // Calling an empty std::function throws, so without an action the button shows but isn't
        // connected.
        if (review)
            connect(reviewButton, &QPushButton::clicked, this, [review = std::move(review)] { review(); });
    }

    column->addStretch(1);
    auto* finishButton = new OrbButton(QStringLiteral("Xong"), accent(module), this);
    finishButton->setObjectName(QStringLiteral("finish"));
    column->addWidget(finishButton, 0, Qt::AlignHCenter);
    if (finish)
        connect(finishButton, &OrbButton::clicked, this, [finish = std::move(finish)] { finish(); });
}

} // namespace kelvra
