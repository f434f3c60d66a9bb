#include "ui/design/DoneScreen.h"

#include "models/ByteSize.h"
#include "ui/design/Buttons.h"
#include "ui/design/Logo.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kelvra {
namespace {

constexpr int kPanelWidth = 460;
constexpr int kPanelMaxHeight = 170;

// The failures, inside a panel 460 wide and at most 170 tall; longer lists scroll.
QScrollArea* failureList(const std::vector<CleanReport::Failure>& failures, QWidget* parent)
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(8);
    auto* heading = Theme::plainLabel(QStringLiteral("%1 mục chưa dọn được").arg(failures.size()),
                          Theme::font(13, QFont::DemiBold), 1, content);
    heading->setObjectName(QStringLiteral("failures-heading"));
    stack->addWidget(heading);
    const int textWidth = kPanelWidth - 28 - 12;   // padding and the scroll bar
    for (const auto& f : failures) {
        auto* entry = new QVBoxLayout;
        entry->setSpacing(1);
        const QFont nameFont = Theme::font(13);
        auto* name = Theme::plainLabel(QFontMetrics(nameFont).elidedText(f.name, Qt::ElideRight, textWidth),
                           nameFont, 1, content);
        name->setObjectName(QStringLiteral("failure-name"));
        name->setToolTip(ToolTip::plain(f.name));
        entry->addWidget(name);
        auto* reason = Theme::plainLabel(f.reason, Theme::font(12), 0.7, content);
        reason->setObjectName(QStringLiteral("failure-reason"));
        reason->setWordWrap(true);
        entry->addWidget(reason);
        stack->addLayout(entry);
    }
    stack->addStretch(1);

    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("failures"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    scroll->verticalScrollBar()->setStyleSheet(Theme::scrollBarStyle());
    scroll->setFixedWidth(kPanelWidth);
    const int height = content->hasHeightForWidth() ? content->heightForWidth(kPanelWidth)
                                                    : content->sizeHint().height();
    scroll->setFixedHeight(std::min(kPanelMaxHeight, height));
    return scroll;
}

} // namespace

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
    column->addStretch(1);
    auto* logo = new AssemblingLogo(160, this);
    logo->setObjectName(QStringLiteral("logo"));
    column->addWidget(logo, 0, Qt::AlignHCenter);
    // The logo's widget margin covers most of the 20 below the mark.
    column->addSpacing(std::max(0, 20 - int(160 * LogoMark::kMargin)));

    headline_ = Theme::plainLabel(headline(report), Theme::font(28, QFont::Bold), 1, this);
    headline_->setObjectName(QStringLiteral("headline"));
    column->addWidget(headline_, 0, Qt::AlignHCenter);

    const QString more = detail(report);
    if (!more.isEmpty()) {
        detail_ = Theme::plainLabel(more, Theme::font(15), 0.8, this);
        detail_->setObjectName(QStringLiteral("detail"));
        column->addWidget(detail_, 0, Qt::AlignHCenter);
    }

    if (!report.failures.empty()) {
        auto* panel = new Panel(this);
        panel->setObjectName(QStringLiteral("failure-panel"));
        auto* inside = new QVBoxLayout(panel);
        inside->setContentsMargins(0, 0, 0, 0);
        failures_ = failureList(report.failures, panel);
        inside->addWidget(failures_);
        panel->setFixedSize(failures_->width(), failures_->height());
        column->addWidget(panel, 0, Qt::AlignHCenter);
    }

    if (hasMore) {
        review_ = new PillButton(QStringLiteral("Xem các mục còn lại"), false, this);
        review_->setObjectName(QStringLiteral("review"));
        column->addWidget(review_, 0, Qt::AlignHCenter);
        if (review)
            connect(review_, &QPushButton::clicked, this, [review = std::move(review)] { review(); });
    }

    column->addStretch(1);
    finish_ = new OrbButton(QStringLiteral("Xong"), accent(module), this);
    finish_->setObjectName(QStringLiteral("finish"));
    column->addWidget(finish_, 0, Qt::AlignHCenter);
    if (finish)
        connect(finish_, &OrbButton::clicked, this, [finish = std::move(finish)] { finish(); });
}

} // namespace kelvra
