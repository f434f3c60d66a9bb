/*
 * Shows a banner that asks for full disk access with a button to the system's settings, and paints
 * the icons of files and applications. The banner's height follows its wrapped text through the
 * row layout. FileIcon keeps a path and an optional icon and leaves the choice between them to
 * paintFileIcon(), which can also be called with any other painter.
 */
#include "ui/design/AccessBanner.h"

#include "platform/Desktop.h"
#include "ui/design/Buttons.h"
#include "ui/design/HiddenFromReaders.h"
#include "ui/design/Icons.h"
#include "ui/design/Theme.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace kelvra {

// The result tells whether the platform has such a settings page, not whether it opened.
bool openFullDiskSettings()
{
    const auto address = Platform::fullDiskAccessSettingsAddress();
    if (!address)
        return false;
    QDesktopServices::openUrl(QUrl(*address));
    return true;
}

namespace {
class LockSymbol : public QWidget {
public:
    explicit LockSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(16, 18); }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Icons::paint(p, rect(), QStringLiteral("lock.fill"), 16, palette().color(QPalette::WindowText));
    }
};
} // namespace

AccessBanner::AccessBanner(QWidget* parent)
    : QWidget(parent),
      text_(new QLabel(QStringLiteral("Một số khu vực cần quyền Truy cập toàn bộ ổ đĩa. Bật cho Kelvra rồi mở lại ứng dụng."), this)),
      button_(new PillButton(QStringLiteral("Mở Cài đặt"), false, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    text_->setWordWrap(true);
    text_->setFont(Theme::font(13));
    QSizePolicy textPolicy = text_->sizePolicy();   // keeps the label's height-for-width
    textPolicy.setHorizontalPolicy(QSizePolicy::Expanding);
    text_->setSizePolicy(textPolicy);
    row->addWidget(new LockSymbol(this), 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    row->addSpacing(8);   // the flexible space: at least 8 between the text and the button
    row->addWidget(button_, 0, Qt::AlignVCenter);
    // Without a settings address a click would do nothing, so the button is disabled from the
    // start.
    button_->setEnabled(Platform::fullDiskAccessSettingsAddress().has_value());
    connect(button_, &QPushButton::clicked, this, [] { openFullDiskSettings(); });
    // A surrounding layout asks heightForWidth() only when the policy carries this flag. Maximum
    // keeps the banner from being stretched taller than its text needs.
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Maximum);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

int AccessBanner::heightForWidth(int width) const
{
    // A narrower banner wraps its text onto more lines; the layout works out that height with the
    // margins included.
    return layout()->heightForWidth(width);
}

void AccessBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::black(0.22));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

FileIcon::FileIcon(std::filesystem::path path, qreal side, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), side_(side)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // sizeHint() reads side_, which the initializer list has already set.
    setFixedSize(sizeHint());
    setHiddenFromReaders(this, true);
}

QSize FileIcon::sizeHint() const
{
    // Rounded up so that a fractional side is not cut off: 17.5 gives 18.
    const int s = int(std::ceil(side_));
    return {s, s};
}

void paintFileIcon(QPainter& p, const QRect& rect, const std::filesystem::path& path, const QString& icon)
{
    // An icon starting with "/" is a file and must exist; any other non-empty one is a theme name
    // the current theme must have. If the test fails, the path's own icon is drawn below, so a
    // stale icon does not leave a blank space.
    if (icon.startsWith(u'/') ? QFileInfo(icon).isFile() : (!icon.isEmpty() && QIcon::hasThemeIcon(icon))) {
        (icon.startsWith(u'/') ? QIcon(icon) : QIcon::fromTheme(icon)).paint(&p, rect);
        return;
    }
    QFileIconProvider provider;
    provider.icon(QFileInfo(QFile::decodeName(path.c_str()))).paint(&p, rect);
}

void FileIcon::setPath(std::filesystem::path path, QString icon)
{
    path_ = std::move(path);
    icon_ = std::move(icon);
    // Only a repaint is needed: the size depends on side_, which does not change here.
    update();
}

void FileIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintFileIcon(p, QRect(QPoint(0, 0), sizeHint()), path_, icon_);
}

} // namespace kelvra
