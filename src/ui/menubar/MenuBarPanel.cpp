/*
 * Builds the tray popup once, in the constructor, and keeps it current through signals and clicks.
 * Samples from the stats monitor pass through tileValues(), which turns numbers into texts and
 * fractions, and updateTiles() hands these to the tiles by position. Clicks that lead to a screen
 * hide the popup first, then select a module or open a window. The rows get their models here and
 * follow them on their own. The login state goes through a replaceable pair of functions, and the
 * switch shows what was read back, not what was asked for.
 */
#include "ui/menubar/MenuBarPanel.h"

#include "engine/Env.h"
#include "models/AppState.h"
#include "models/ByteSize.h"
#include "platform/Desktop.h"
#include "ui/design/Buttons.h"
#include "ui/design/Icons.h"
#include "ui/design/Logo.h"
#include "ui/design/Theme.h"
#include "ui/design/Toggle.h"
#include "ui/menubar/QuickRows.h"
#include "ui/menubar/StatTile.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/shell/Windows.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// One pair of functions for the whole process, empty at first. Panels read it while they are made,
// so a test has to set it before it makes the panel.
MenuBarPanel::LoginItem& loginItem()
{
    static MenuBarPanel::LoginItem item;
    return item;
}
// Each half falls back to the platform by itself: with only `enabled` replaced, setLoginEnabled()
// still changes the real login item.
bool loginEnabled() { return loginItem().enabled ? loginItem().enabled() : Platform::loginItemEnabled(); }
bool setLoginEnabled(bool on)
{
    return loginItem().setEnabled ? loginItem().setEnabled(on) : Platform::setLoginItemEnabled(on);
}

// The rows' background: white at 0.1 in a 12-radius rounded rectangle, hairlines between.
class RowGroup : public QWidget {
public:
    explicit RowGroup(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(shape, Theme::white(0.1));
        // The line under each row but the last, indented under the row texts.
        const auto rows = findChildren<QuickRow*>(Qt::FindDirectChildrenOnly);
        // Rows lie 1 px apart, so a row at y 0 with height 46 has bottom() 45 and its line fills
        // the gap at y 46. The last row ends at the group's own edge and fails the height test.
        // Hidden rows are skipped. The indent of 42 equals QuickRow's left margin.
        for (QuickRow* r : rows)
            if (r->isVisible() && r->geometry().bottom() + 1 < height() - 1)
                p.fillRect(QRectF(42, r->geometry().bottom() + 1, width() - 42, 1), Theme::white(0.12));
    }
};

// A module shortcut: its symbol in its accent over a short name, on a light card.
class Shortcut : public QAbstractButton {
public:
    Shortcut(ModuleID module, QWidget* parent) : QAbstractButton(parent), module_(module)
    {
        setText(shortName(module));
        setAccessibleName(title(module));
        // Adds up to 56: 9 above the symbol, 18 for it, 5 between, 15 for the name and 9 below.
        // paintEvent() places both by the same numbers, so change them together.
        setFixedHeight(9 + 18 + 5 + 15 + 9);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    static QString shortName(ModuleID m)
    {
        switch (m) {
        case ModuleID::uninstaller:
            return QStringLiteral("Gỡ app");
        case ModuleID::large:
            return QStringLiteral("Tệp lớn");
        case ModuleID::lens:
            return QStringLiteral("Dung lượng");
        // Stands for duplicates, the fourth module the panel makes a shortcut for. Another module
        // would get this name too, so a new shortcut needs its own case.
        default:
            return QStringLiteral("Trùng lặp");
        }
    }
    ModuleID module() const { return module_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(shape, Theme::white(isDown() ? 0.16 : 0.1));
        Icons::paint(p, QRectF(0, 9, width(), 18), symbol(module_), 15, accent(module_));
        p.setFont(Theme::font(11));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 9 + 18 + 5, width(), 15), Qt::AlignHCenter | Qt::AlignVCenter, text());
    }

private:
    ModuleID module_;
};

} // namespace

void MenuBarPanel::setLoginItemForTesting(LoginItem item) { loginItem() = std::move(item); }

// The application state and the windows are kept by reference and must outlive the panel. The
// stats monitor and the junk, trash and maintenance models are used right here, so they have to
// exist by now. atLogin_ is read before the switch that shows it is built.
MenuBarPanel::MenuBarPanel(AppState& app, Windows& windows, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), app_(app), windows_(windows), atLogin_(loginEnabled())
{
    setObjectName(QStringLiteral("menubar-panel"));
    setFixedWidth(340);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* mark = new LogoMark(true, 24, false, this);
    // The mark's widget has room for shadows around its 24 square; keep the row tight.
    header->addWidget(mark);
    header->setContentsMargins(-int(24 * LogoMark::kMargin), 0, 0, 0);
    auto* name = new QLabel(QStringLiteral("Kelvra"), this);
    name->setFont(Theme::font(15, QFont::Bold));
    header->addWidget(name);
    header->addStretch(1);
    auto* open = new PillButton(QStringLiteral("Mở ứng dụng"), true, this);
    connect(open, &QPushButton::clicked, this, [this] { openModule(ModuleID::smart); });
    header->addWidget(open);
    column->addLayout(header);

    // Statistic tiles, two columns.
    tileGrid_ = new QGridLayout;
    tileGrid_->setHorizontalSpacing(8);
    tileGrid_->setVerticalSpacing(8);
    disk_ = new StatTile(QStringLiteral("Ổ đĩa"), QStringLiteral("internaldrive.fill"), true, this);
    memory_ = new StatTile(QStringLiteral("Bộ nhớ"), QStringLiteral("memorychip.fill"), true, this);
    cpu_ = new StatTile(QStringLiteral("CPU"), QStringLiteral("cpu.fill"), true, this);
    battery_ = new StatTile(QStringLiteral("Pin"), QStringLiteral("battery.75percent"), false, this);
    tileGrid_->addWidget(disk_, 0, 0);
    tileGrid_->addWidget(memory_, 0, 1);
    tileGrid_->addWidget(cpu_, 1, 0);
    tileGrid_->addWidget(battery_, 1, 1);
    // Equal stretch halves the width: 340 less 28 for the margins and 8 for the gap leaves 152 for
    // each tile.
    tileGrid_->setColumnStretch(0, 1);
    tileGrid_->setColumnStretch(1, 1);
    connect(disk_, &QAbstractButton::clicked, this, [this] { openModule(ModuleID::lens); });
    connect(memory_, &QAbstractButton::clicked, this, [this] { openModule(ModuleID::optimization); });
    connect(cpu_, &QAbstractButton::clicked, this, [this] { openModule(ModuleID::optimization); });
    column->addLayout(tileGrid_);
    connect(app_.stats(), &StatsMonitor::statsChanged, this, &MenuBarPanel::updateTiles);
    // The signal only reports later changes; this call fills the tiles from the sample the monitor
    // holds already.
    updateTiles();

    // Quick rows.
    auto* rows = new RowGroup(this);
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(1);   // room for the hairline between rows
    // Removing anything asks once more: the Trash row deletes for good, junk may too.
    auto confirm = [this](ScanModel& model) {
        // A popup holds the mouse and keyboard while it is open, so it goes before the question
        // comes up.
        hide();
        ScanConfirmation::ask(model, this);
    };
    rowColumn->addWidget(new QuickClean(*app_.model(ModuleID::junk), QStringLiteral("Dọn rác hệ thống"),
                                        QStringLiteral("Không có rác"), [this] { openModule(ModuleID::junk); },
                                        confirm, rows));
    rowColumn->addWidget(new QuickClean(*app_.model(ModuleID::trash), QStringLiteral("Đổ Thùng rác"),
                                        QStringLiteral("Thùng rác trống"), [this] { openModule(ModuleID::trash); },
                                        confirm, rows));
    rowColumn->addWidget(new QuickTask(*app_.maintenance(), QStringLiteral("ram"), rows));
    rowColumn->addWidget(new QuickTask(*app_.maintenance(), QStringLiteral("dns"), rows));
    column->addWidget(rows);

    // Module shortcuts.
    auto* shortcuts = new QHBoxLayout;
    shortcuts->setSpacing(8);
    for (ModuleID m : {ModuleID::uninstaller, ModuleID::large, ModuleID::duplicates, ModuleID::lens}) {
        auto* s = new Shortcut(m, this);
        connect(s, &QAbstractButton::clicked, this, [this, m] { openModule(m); });
        shortcuts->addWidget(s, 1);
    }
    column->addLayout(shortcuts);

    // Footer.
    auto* footer = new QHBoxLayout;
    footer->setSpacing(10);
    loginToggle_ = new Toggle(this);
    loginToggle_->setAccessibleName(QStringLiteral("Mở khi đăng nhập"));
    loginToggle_->setOn(atLogin_);
    connect(loginToggle_, &QAbstractButton::clicked, this, [this] { setLogin(!atLogin_); });
    footer->addWidget(loginToggle_);
    auto* loginLabel = new QLabel(QStringLiteral("Mở khi đăng nhập"), this);
    loginLabel->setFont(Theme::font(12));
    footer->addWidget(loginLabel);
    footer->addStretch(1);
    auto* about = plainButton(QStringLiteral("Giới thiệu"), 1, this);
    connect(about, &QPushButton::clicked, this, [this] {
        hide();
        windows_.open(QStringLiteral("about"));
    });
    footer->addWidget(about);
    auto* quit = plainButton(QStringLiteral("Thoát"), 1, this);
    // Queued, so the quit runs from the event loop after the click has been handled, not inside
    // the button's own signal.
    connect(quit, &QPushButton::clicked, qApp, &QApplication::quit, Qt::QueuedConnection);
    footer->addWidget(quit);
    column->addLayout(footer);

    // On Linux the login item is a file in the autostart folder: a refusal means that folder
    // could not be written.
    loginErrorLabel_ = new QLabel(
        QStringLiteral("Hệ thống chưa cho phép. Hãy kiểm tra quyền ghi thư mục ~/.config/autostart rồi thử lại."), this);
    loginErrorLabel_->setFont(Theme::font(11.5));
    loginErrorLabel_->setWordWrap(true);
    QPalette errPal = loginErrorLabel_->palette();
    errPal.setColor(QPalette::WindowText, Theme::white(0.8));
    loginErrorLabel_->setPalette(errPal);
    // Hidden before the panel is sized, so it takes no height until setLogin() shows it.
    loginErrorLabel_->hide();
    column->addWidget(loginErrorLabel_);
    adjustSize();
}

// The order is a contract with updateTiles(), which matches values to tiles by index; the battery
// has to stay last, since it is the one that can be missing. The CPU value is a fraction and the
// battery a whole percentage: 0.429 reads 42% and fills 0.429 of the bar, a battery of 80 reads
// 80% and fills 0.8.
std::vector<MenuBarPanel::TileValue> MenuBarPanel::tileValues(const SystemStats& s)
{
    // Totals below 1 divide by 1: a disk reported as 0 bytes shows an empty bar.
    const double diskTotal = double(std::max<std::int64_t>(1, s.diskTotal));
    // Held at 0 when more is reported free than there is in total. With a total of 500 and 200
    // free, 300 are used and the bar fills 0.6.
    const std::int64_t diskUsed = std::max<std::int64_t>(0, s.diskTotal - s.diskFree);
    const double memTotal = double(std::max<std::int64_t>(1, s.memoryTotal));
    std::vector<TileValue> out{
        {QStringLiteral("Ổ đĩa"), QStringLiteral("internaldrive.fill"), QStringLiteral("Trống ") + byteSizeText(s.diskFree),
         double(diskUsed) / diskTotal},
        {QStringLiteral("Bộ nhớ"), QStringLiteral("memorychip.fill"), byteSizeText(s.memoryUsed),
         double(std::max<std::int64_t>(0, s.memoryUsed)) / memTotal},
        {QStringLiteral("CPU"), QStringLiteral("cpu.fill"), QStringLiteral("%1%").arg(int(s.cpu * 100)), s.cpu},
    };
    if (s.battery)
        out.push_back({QStringLiteral("Pin"),
                       s.charging ? QStringLiteral("battery.100percent.bolt") : QStringLiteral("battery.75percent"),
                       s.charging ? QStringLiteral("%1%, đang sạc").arg(*s.battery) : QStringLiteral("%1%").arg(*s.battery),
                       double(*s.battery) / 100.0});
    return out;
}

void MenuBarPanel::updateTiles()
{
    const auto values = tileValues(app_.stats()->stats());
    // Same order as tileValues(). Without a battery there are three values, so the fourth tile
    // keeps its old content and is hidden below.
    StatTile* tiles[] = {disk_, memory_, cpu_, battery_};
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < values.size()) {
            tiles[i]->setSymbol(values[i].symbol);
            tiles[i]->setValue(values[i].value, values[i].fraction);
        }
    }
    battery_->setVisible(values.size() > 3);
}

void MenuBarPanel::setLogin(bool on)
{
    // A test home fakes a home; the login item belongs to the real desktop session.
    if (!Env::isTestMode()) {
        // A refusal only brings up the hint; the state is read again below either way, so the
        // switch falls back by itself.
        const bool refused = !setLoginEnabled(on);
        loginErrorLabel_->setVisible(refused);
    }
    atLogin_ = loginEnabled();
    loginToggle_->setOn(atLogin_);
    adjustSize();
}

// The header button, the tiles, the shortcuts and the rows' review buttons all come here. The
// module is selected before the window is asked for, and an unchanged selection is left alone.
void MenuBarPanel::openModule(ModuleID module)
{
    hide();
    if (app_.selection() != module)
        app_.setSelection(module);
    windows_.open(QStringLiteral("main"));
}

void MenuBarPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto c = colors(ModuleID::smart);
    QLinearGradient g(rect().topRight(), rect().bottomLeft());
    g.setColorAt(0, c[0]);
    g.setColorAt(1, c[1]);
    p.fillRect(rect(), g);
}

} // namespace kelvra
