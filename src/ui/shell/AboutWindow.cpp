/*
 * Draws the application icon from the logo widget and lays out the About window that shows it. The
 * window is a single column of labels whose total height is measured at the end and then fixed.
 * Two actions without a visible menu carry its shortcuts: Escape closes the window, while Ctrl+Q
 * emits quitRequested() and leaves the quitting to the listener.
 */
#include "ui/shell/AboutWindow.h"

#include "platform/Desktop.h"
#include "ui/design/HiddenFromReaders.h"
#include "ui/design/Logo.h"
#include "ui/design/Theme.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace kelvra {

const QString AboutWindow::kMaker = QStringLiteral("Phát triển bởi nhóm Kelvra");
const QString AboutWindow::kSite = QStringLiteral("https://kelvra.example");

QIcon applicationIcon()
{
    QIcon icon;
    for (int px : {16, 24, 32, 48, 64, 96, 128, 256}) {
        // The mark's widget is the icon: the square in the middle, its glow around it.
        LogoMark mark(true, px / (1 + 2 * LogoMark::kMargin), true);
        QImage img(QSize(px, px), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // The offsets centre the mark when its size is not exactly px. DrawChildren without the
        // window background keeps the area around the glow transparent.
        mark.render(&img, QPoint((px - mark.width()) / 2, (px - mark.height()) / 2), {}, QWidget::DrawChildren);
        icon.addPixmap(QPixmap::fromImage(img));
    }
    return icon;
}

QString AboutWindow::versionText(const QVariantMap& info)
{
    auto text = [&](const char* key) {
        const QVariant v = info.value(QLatin1String(key));
        // The type is checked, not converted: the text "1.2" with a numeric 34 gives "1.2 (?)".
        return v.typeId() == QMetaType::QString ? v.toString() : QStringLiteral("?");
    };
    return QStringLiteral("Phiên bản ") + text("CFBundleShortVersionString") + QStringLiteral(" (")
           + text("CFBundleVersion") + u')';
}

AboutWindow::AboutWindow(QWidget* parent)
    // Customised hints: only a title and a close button, so no window manager offers maximise.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Giới thiệu Kelvra"));
    setObjectName(QStringLiteral("about"));

    auto* quit = new QAction(QStringLiteral("Thoát"), this);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &AboutWindow::quitRequested);
    addAction(quit);
    auto* close = new QAction(this);
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 8, 32, 26);
    column->setSpacing(5);

    auto* icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(96, 96));
    icon->setFixedSize(96, 96);
    // The name is right below as text, so a screen reader loses nothing.
    setHiddenFromReaders(icon, true);
    column->addWidget(icon, 0, Qt::AlignHCenter);

    column->addSpacing(4);
    auto* name = new QLabel(QStringLiteral("Kelvra"), this);
    name->setFont(Theme::font(20, QFont::Bold));
    column->addWidget(name, 0, Qt::AlignHCenter);

    auto* maker = new QLabel(kMaker, this);
    maker->setFont(Theme::font(12.5));
    column->addWidget(maker, 0, Qt::AlignHCenter);

    auto* link = new QLabel(this);
    link->setFont(Theme::font(12.5));
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(kSite, kSite.toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label opens the address itself, so no slot is connected to it.
    link->setOpenExternalLinks(true);
    link->setCursor(Qt::PointingHandCursor);
    column->addWidget(link, 0, Qt::AlignHCenter);

    column->addSpacing(8);
    auto* version = new QLabel(versionText(Platform::applicationInfo()), this);
    version->setFont(Theme::font(11.5));
    // A palette role instead of a fixed colour, so the dimmed text follows the desktop's
    // appearance.
    version->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(version, 0, Qt::AlignHCenter);

    setFixedWidth(360);
    // Must come after the last row is added, since the layout's hint counts the rows present now.
    setFixedHeight(column->sizeHint().height());
}

} // namespace kelvra
