/*
 * Shows the progress of work that runs elsewhere by polling a shared context. One timer calls
 * refresh(), which copies the byte count and path into labels; a second one flips the logo between
 * its two states. Both timers run only between a show and a hide event, so a hidden screen does no
 * polling. The unshortened display path is kept in shownPath_, because elidePath() has to cut it
 * anew whenever the path or the width changes.
 */
#include "ui/design/ProgressScreen.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "models/ByteSize.h"
#include "ui/design/Buttons.h"
#include "ui/design/Logo.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kelvra {

namespace {
constexpr int kPathWidth = 520;
}

// A null context is replaced by an empty one, so refresh() never has to check. The home folder is
// read once here and reused for each path.
ProgressScreen::ProgressScreen(ModuleID module, const QString& title, std::shared_ptr<ScanContext> context,
                               bool countBytes, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), context_(context ? std::move(context) : std::make_shared<ScanContext>()),
      home_(pathText(Env::home())), logo_(new LogoMark(false, 190, true, this)),
      bytes_(new QLabel(this)), path_(new QLabel(this)),
      stop_(new OrbButton(QStringLiteral("Dừng"), accent(module), this))
{
    setObjectName(QStringLiteral("progress-") + toString(module));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 28);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    // The logo's widget keeps a margin for scattered pieces; the title's 40 counts from the mark.
    column->addSpacing(std::max(0, 40 - int(190 * LogoMark::kMargin)));
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Theme::font(24, QFont::DemiBold));
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    column->addSpacing(8);

    // A block of fixed height, so title and button stay put with or without the byte line.
    auto* block = new QWidget(this);
    block->setFixedHeight(50);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    lines->addStretch(1);
    bytes_->setObjectName(QStringLiteral("bytes"));
    bytes_->setFont(Theme::font(18, QFont::Medium));
    bytes_->setAlignment(Qt::AlignHCenter);
    // refresh() sets this label's text even while it is hidden; only its visibility depends on
    // countBytes.
    bytes_->setVisible(countBytes);
    lines->addWidget(bytes_, 0, Qt::AlignHCenter);
    path_->setObjectName(QStringLiteral("path"));
    path_->setTextFormat(Qt::PlainText);
    path_->setFont(Theme::font(12));
    path_->setAlignment(Qt::AlignHCenter);
    path_->setMaximumWidth(kPathWidth);
    QPalette pal = path_->palette();
    pal.setColor(QPalette::WindowText, Theme::white(0.65));
    path_->setPalette(pal);
    lines->addWidget(path_, 0, Qt::AlignHCenter);
    lines->addStretch(1);
    column->addWidget(block);

    column->addStretch(1);
    stop_->setBusy(true);
    column->addWidget(stop_, 0, Qt::AlignHCenter);
    if (cancel)
        connect(stop_, &OrbButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });

    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ProgressScreen::refresh);
    logoTimer_.setInterval(kLogoMs);
    connect(&logoTimer_, &QTimer::timeout, this, &ProgressScreen::flipLogo);
    // Fills the labels before the first show; showEvent() refreshes again, since time may have
    // passed by then.
    refresh();
}

QString ProgressScreen::abbreviated(const QString& path, const QString& home)
{
    QString h = home;
    // "/home/u//" becomes "/home/u"; the size test keeps a bare "/" from shrinking to nothing.
    while (h.size() > 1 && h.endsWith(QLatin1Char('/')))
        h.chop(1);
    if (h.isEmpty() || h == QLatin1String("/"))
        return path;
    if (path == h)
        return QStringLiteral("~");
    // Equality was handled above, so a path that starts with h is longer and at(h.size()) is in
    // range. With "/home/u" (7 characters), "/home/u/a" has "/" at 7 and gives "~/a", while
    // "/home/user2" has "s" there and stays whole.
    if (path.startsWith(h) && path.at(h.size()) == QLatin1Char('/'))
        return QStringLiteral("~") + path.mid(h.size());
    return path;
}

QString ProgressScreen::abbreviated(const QString& path, const std::filesystem::path& home)
{
    return abbreviated(path, pathText(home));
}

void ProgressScreen::refresh()
{
    // One value per lock: the work may write either between the two reads.
    const std::int64_t bytes = context_->bytes();
    const QString path = context_->currentPath();
    bytes_->setText(byteSizeText(bytes));
    const QString shown = abbreviated(path, home_);
    // Measuring and eliding text is done only for a new path, not on every tick.
    if (shown != shownPath_) {
        shownPath_ = shown;
        elidePath();
    }
}

void ProgressScreen::elidePath()
{
    const QFontMetrics fm(path_->font());
    // Leaves 20 pixels at each side, up to the fixed maximum: a width of 400 gives 360, 700 gives
    // 520, and anything under 40 gives 0.
    const int room = std::min(kPathWidth, std::max(0, width() - 40));
    const QString text = fm.elidedText(shownPath_, Qt::ElideMiddle, room);
    path_->setText(text);
    // The full path is offered as a tooltip only when the label had to cut it; otherwise the old
    // tooltip is cleared.
    path_->setToolTip(text == shownPath_ ? QString() : ToolTip::plain(shownPath_));
}

void ProgressScreen::flipLogo() { logo_->setTidy(!logo_->tidy()); }

void ProgressScreen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    refresh();
    poll_.start();
    // The pieces assemble as soon as the screen shows, then scatter and assemble again.
    if (!logoTimer_.isActive()) {
        // The first flip comes at once instead of one interval later. The isActive() test keeps a
        // repeated show event from flipping out of turn.
        flipLogo();
        logoTimer_.start();
    }
}

void ProgressScreen::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    poll_.stop();
    logoTimer_.stop();
}

void ProgressScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    elidePath();
}

} // namespace kelvra
