/*
 * Leads a new user through the guide one page at a time, above a row with step dots and buttons.
 * go() changes the step: it sets step_, moves the dots, replaces the page and relabels the
 * buttons. Pages are built from step_, access_ and atLogin_ and are replaced, not edited, with the
 * login toggle as the exception. A timer keeps access_ current. The guide ends through finish_,
 * which gets true from the primary button on the last step and false from the middle button.
 */
#include "ui/shell/OnboardingView.h"

#include "engine/Env.h"
#include "models/ModuleID.h"
#include "platform/Desktop.h"
#include "platform/Wording.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/Icons.h"
#include "ui/design/Logo.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/Motion.h"
#include "ui/design/Theme.h"
#include "ui/design/Toggle.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace kelvra {

namespace {

// Replacements for the platform calls, shared by all guides in the process. An empty function
// means the real call is used.
OnboardingView::System& testSystem()
{
    static OnboardingView::System system;
    return system;
}

// Each replacement is tested separately, so a test may supply one and leave the others real.
bool systemAccess() { return testSystem().hasAccess ? testSystem().hasAccess() : Env::hasFullDiskAccess(); }
bool systemLogin() { return testSystem().loginEnabled ? testSystem().loginEnabled() : Platform::loginItemEnabled(); }
void systemSetLogin(bool on)
{
    if (testSystem().setLoginEnabled)
        testSystem().setLoginEnabled(on);
    else
        Platform::setLoginItemEnabled(on);
}

QLabel* label(const QString& text, qreal size, QFont::Weight weight, qreal opacity, QWidget* parent)
{
    return Theme::plainLabel(text, Theme::font(size, weight), opacity, parent);
}

// The guide's body paragraph: 15.5 px at 0.88, 3 px between lines, centred, at most 480 wide.
QLabel* paragraph(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    // The line distance needs rich text, so the text is escaped: a "<" in it stays a character and
    // does not start a tag.
    l->setText(QStringLiteral("<div align=\"center\" style=\"line-height: 3px; -qt-line-height-type: line-distance;\">%1</div>")
                   .arg(text.toHtmlEscaped()));
    l->setFont(Theme::font(15.5));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Theme::white(0.88));
    l->setPalette(pal);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    l->setMaximumWidth(480);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// A symbol drawn in a fixed-width frame.
class Symbol : public QWidget {
public:
    Symbol(QString name, qreal size, QColor color, int frame, QWidget* parent)
        : QWidget(parent), name_(std::move(name)), size_(size), color_(color)
    {
        // The fixed width keeps the titles beside the symbols aligned however wide each glyph is.
        // The height leaves room around the glyph: size 18 gives 23.4, rounded up to 24.
        setFixedSize(frame, int(std::ceil(size * 1.3)));
    }
    void set(const QString& name, const QColor& color)
    {
        name_ = name;
        color_ = color;
        update();
    }
    const QString& name() const { return name_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Icons::paint(p, QRectF(rect()), name_, size_, color_);
    }

private:
    QString name_;
    qreal size_;
    QColor color_;
};

// One rule: symbol in the junk accent, title and wrapping detail.
QWidget* line(const QString& symbol, const QString& title, const QString& detail, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    // Top alignment keeps the symbol beside the title when the detail wraps onto more lines.
    h->addWidget(new Symbol(symbol, 18, accent(ModuleID::junk), 26, row), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(label(title, 14, QFont::DemiBold, 1, row));
    QLabel* d = label(detail, 13, QFont::Normal, 0.78, row);
    d->setWordWrap(true);
    col->addWidget(d);
    // The stretch gives the text column all the width the symbol leaves, which is the width the
    // detail wraps to.
    h->addLayout(col, 1);
    return row;
}

// w centred in a row, keeping its height-for-width (an alignment flag would pin it to its
// size hint and cut wrapped text).
QHBoxLayout* centred(QWidget* w)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    h->addWidget(w);
    h->addStretch(1);
    return h;
}

} // namespace

// The step dots: count capsules, the current one wide; the width moves with the step.
class StepDots : public QWidget {
public:
    explicit StepDots(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(sizeHint());
        setAccessibleName(text(0));
    }
    // One wide dot of 22, then a dot of 7 and a gap of 7 for each other step: five steps would
    // take 22 + 28 + 28 = 78.
    QSize sizeHint() const override { return {22 + (OnboardingView::count - 1) * 7 + (OnboardingView::count - 1) * 7, 7}; }
    static QString text(int step)
    {
        return QStringLiteral("Bước %1 trên %2").arg(step + 1).arg(OnboardingView::count);
    }
    void moveTo(int step)
    {
        setAccessibleName(text(step));
        // Starts from the position drawn now, which lies between two dots if the last move is
        // still running, so the dots do not jump. The accessible name changes at once, without
        // waiting for the movement.
        const double from = position_, to = step;
        Motion::ease(this, 0.25, QEasingCurve::InOutQuad, [this, from, to](double t) {
            position_ = from + (to - from) * t;
            update();
        });
    }
    // Width of dot i now.
    double widthOf(int i) const { return 7 + 15 * std::max(0.0, 1 - std::abs(i - position_)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        double x = 0;
        for (int i = 0; i < OnboardingView::count; ++i) {
            const double w = widthOf(i);
            // 1 for the current dot, 0 from a whole step away. Opacity follows it from 0.35 to 1,
            // so halfway between two dots both are at 0.675.
            const double near = std::max(0.0, 1 - std::abs(i - position_));
            QPainterPath capsule;
            capsule.addRoundedRect(QRectF(x, 0, w, 7), 3.5, 3.5);
            p.fillPath(capsule, Theme::white(0.35 + 0.65 * near));
            x += w + 7;
        }
    }

private:
    double position_ = 0;
};

// Call this before creating a guide, because the constructor already reads access and login state.
void OnboardingView::setSystemForTesting(System system) { testSystem() = std::move(system); }

OnboardingView::OnboardingView(std::function<void(bool)> finish, QWidget* parent)
    : QWidget(parent), finish_(std::move(finish))
{
    // paintEvent() covers the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // In test mode access counts as missing, whatever the machine or a replacement says, and
    // checkAccess() leaves it that way.
    access_ = Env::isTestMode() ? false : systemAccess();
    atLogin_ = systemLogin();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(36, 40, 36, 28);
    v->setSpacing(0);
    pageHost_ = new QWidget(this);
    auto* hostGrid = new QGridLayout(pageHost_);
    hostGrid->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pageHost_, 1);

    // Control row: the dots centred, the buttons on top of them at the edges.
    auto* controls = new QWidget(this);
    auto* grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 0, 0, 0);
    // Dots and buttons share cell 0, 0. In a common row the dots would shift whenever a button is
    // hidden or its text changes length.
    dots_ = new StepDots(controls);
    grid->addWidget(dots_, 0, 0, Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    back_ = new PillButton(QStringLiteral("Quay lại"), false, controls);
    middle_ = new PillButton(QStringLiteral("Bỏ qua"), false, controls);
    primary_ = new PillButton(QStringLiteral("Tiếp tục"), true, controls);
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(middle_);
    buttons->addWidget(primary_);
    grid->addLayout(buttons, 0, 0);
    v->addWidget(controls);

    connect(back_, &QPushButton::clicked, this, [this] { go(step_ - 1); });
    // The middle button ends the guide with false on each page; only its text differs on the last
    // one.
    connect(middle_, &QPushButton::clicked, this, [this] { finish_(false); });
    // step_ is read when the click comes, so this one connection serves all pages.
    connect(primary_, &QPushButton::clicked, this, [this] {
        if (step_ >= count - 1)
            finish_(true);
        else
            go(step_ + 1);
    });
    // The primary button is the keyboard's default action on every page.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Return and the keypad's Enter are different keys and need a shortcut each. The window
        // context makes them work wherever in the window the focus is.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, primary_, &QPushButton::click);
    }

    // The access is looked at again every second for as long as the guide lives.
    accessTimer_.setInterval(1000);
    connect(&accessTimer_, &QTimer::timeout, this, &OnboardingView::checkAccess);
    accessTimer_.start();

    // Needs pageHost_, access_ and atLogin_ to be set. With no earlier page to replace, the first
    // one appears without a fade.
    rebuildPage();
    updateButtons();
}

void OnboardingView::checkAccess()
{
    if (Env::isTestMode())
        return;   // a test home has no real access to watch
    const bool now = systemAccess();
    if (now == access_)
        return;
    // Stored on every step, though step 2 alone shows it and is rebuilt. Another page would just
    // fade into an identical copy, and step 2 reads access_ when it is opened later.
    access_ = now;
    if (step_ == 2)
        rebuildPage();
}

void OnboardingView::setLogin(bool on)
{
    if (!Env::isTestMode())
        systemSetLogin(on);
    // Read back instead of assumed: if the system did not accept the change, the toggle returns to
    // the real state. In test mode nothing is written, not even through a replacement, so the
    // toggle shows what systemLogin() still reports.
    atLogin_ = systemLogin();
    if (loginToggle_)
        loginToggle_->setOn(atLogin_);
}

void OnboardingView::go(int step)
{
    // Steps outside the range stop at the ends: go(-1) on the first page becomes 0, equals step_
    // and does nothing. Returning there also spares a rebuild and a fade to the same page.
    step = std::clamp(step, 0, count - 1);
    if (step == step_)
        return;
    // step_ has to change first, since rebuildPage() and updateButtons() both read it.
    step_ = step;
    dots_->moveTo(step_);
    rebuildPage();
    updateButtons();
}

void OnboardingView::updateButtons()
{
    // The first page has nothing to go back to.
    back_->setVisible(step_ >= 1);
    const bool last = step_ >= count - 1;
    middle_->setText(last ? QStringLiteral("Để sau") : QStringLiteral("Bỏ qua"));
    primary_->setText(last ? QStringLiteral("Quét lần đầu") : QStringLiteral("Tiếp tục"));
    // The new texts differ in length, so the layout is told to ask both buttons for their size
    // again.
    middle_->updateGeometry();
    primary_->updateGeometry();
}

// Builds the page for step_ and returns it without placing it in the layout. Besides the widget it
// sets loginToggle_ or accessPanel_ on the steps that have them, so rebuildPage() clears both
// beforehand.
QWidget* OnboardingView::buildPage()
{
    auto* page = new QWidget(pageHost_);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    // Pairs with the stretch added last on the page, so the content stands in the middle of the
    // height.
    v->addStretch(1);

    if (step_ == 0) {
        auto* logo = new AssemblingLogo(190, page);
        v->addWidget(logo, 0, Qt::AlignHCenter);
        v->addSpacing(24);   // the logo's own padding, on top of the stack's spacing
        v->addWidget(label(QStringLiteral("Chào mừng đến với Kelvra"), 36, QFont::Bold, 1, page), 0, Qt::AlignHCenter);
        QLabel* text = paragraph(QStringLiteral("Dọn rác, gỡ ứng dụng và tìm xem thứ gì đang chiếm chỗ trên máy. "
                                                "Mất khoảng một phút để làm quen."),
                                 page);
        text->setFixedWidth(480);   // lines are centred, so the widest width looks the same
        v->addLayout(centred(text));
        v->addStretch(1);
        return page;
    }

    struct Layout {
        ModuleID module;
        const char* title;
    };
    static constexpr Layout layouts[] = {
        {ModuleID::junk, "Bạn luôn là người quyết định"},
        {ModuleID::threats, "Cho phép xem toàn bộ ổ đĩa"},
        {ModuleID::optimization, "Luôn có sẵn trên thanh menu"},
        {ModuleID::uninstaller, "Sẵn sàng"},
    };
    // The welcome page has returned already, so step_ is at least 1 and the index starts at 0:
    // step 3 uses layouts[2]. The upper limit keeps a step beyond 4 on the last entry.
    const Layout& l = layouts[std::min(step_, 4) - 1];
    v->addWidget(new Emblem(l.module, 150, page), 0, Qt::AlignHCenter);
    v->addSpacing(26);
    // The table holds plain UTF-8 bytes so that it can be constexpr; read as Latin-1, the
    // Vietnamese letters would come out wrong.
    v->addWidget(label(QString::fromUtf8(l.title), 28, QFont::Bold, 1, page), 0, Qt::AlignHCenter);

    auto* content = new QWidget(page);
    // A fixed width gives the wrapping texts below a definite width from which their height is
    // worked out.
    content->setFixedWidth(460);
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(14);

    if (step_ == 1) {
        c->addWidget(line(QStringLiteral("eye.fill"), QStringLiteral("Quét không xoá gì"),
                          QStringLiteral("Bạn xem danh sách trước, rồi mới bấm Dọn."), content));
        c->addWidget(line(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Tệp cá nhân vào Thùng rác"),
                          QStringLiteral("Tệp lớn, tệp trùng lặp và ứng dụng đã gỡ vẫn lấy lại được."), content));
        c->addWidget(line(QStringLiteral("trash.fill"), QStringLiteral("Rác thì xoá thẳng"),
                          QStringLiteral("Bộ nhớ đệm và nhật ký không lấy lại được, nhưng máy sẽ tự tạo lại."), content));
    } else if (step_ == 2) {
        c->addWidget(paragraph(QStringLiteral("Không bắt buộc. Cần quyền này để quét Thùng rác, Mail, Safari và các "
                                              "ứng dụng sandbox. Kelvra không gửi danh sách tệp đi đâu."),
                               content));
        auto* panel = new Panel(content);
        accessPanel_ = panel;
        panel->setObjectName(QStringLiteral("accessPanel"));
        auto* h = new QHBoxLayout(panel);
        h->setContentsMargins(14, 14, 14, 14);
        h->setSpacing(12);
        // Symbol, title, detail and button all follow access_ as it is at this moment. Nothing
        // here is updated in place, which is why checkAccess() builds the page anew.
        h->addWidget(new Symbol(access_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("lock.fill"), 18,
                                access_ ? accent(ModuleID::junk) : accent(ModuleID::threats), 24, panel));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* title = label(access_ ? QStringLiteral("Đã có quyền") : QStringLiteral("Chưa có quyền"), 14,
                              QFont::DemiBold, 1, panel);
        title->setObjectName(QStringLiteral("accessTitle"));
        texts->addWidget(title);
        QLabel* detail = label(access_ ? QStringLiteral("Kelvra quét được mọi khu vực.")
                                       : Platform::platformWording(QStringLiteral(
                                             "Bật Kelvra trong danh sách, macOS có thể yêu cầu mở lại ứng dụng.")),
                               12, QFont::Normal, 0.75, panel);
        detail->setWordWrap(true);
        texts->addWidget(detail);
        h->addLayout(texts, 1);
        if (!access_) {
            auto* open = new PillButton(QStringLiteral("Mở Cài đặt"), false, panel);
            open->setObjectName(QStringLiteral("openSettings"));
            // No settings page exists on this platform to grant it: the button stays but is off.
            open->setEnabled(Platform::fullDiskAccessSettingsAddress().has_value());
            // Opening the settings reports nothing back; the timer notices when access has been
            // granted.
            connect(open, &QPushButton::clicked, this, [] { openFullDiskSettings(); });
            h->addWidget(open, 0, Qt::AlignVCenter);
        }
        c->addWidget(panel);
    } else if (step_ == 3) {
        c->addWidget(paragraph(QStringLiteral("Bấm biểu tượng bốn ô ở góc trên màn hình để xem tình trạng máy, dọn rác "
                                              "và đổ Thùng rác mà không cần mở cửa sổ."),
                               content));
        auto* panel = new Panel(content);
        auto* h = new QHBoxLayout(panel);
        h->setContentsMargins(14, 14, 14, 14);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(QStringLiteral("Mở khi đăng nhập"), 14, QFont::DemiBold, 1, panel));
        texts->addWidget(label(QStringLiteral("Đổi lại được ngay trong menu nhanh."), 12, QFont::Normal, 0.75, panel));
        h->addLayout(texts, 1);
        auto* toggle = new Toggle(panel);
        toggle->setAccessibleName(QStringLiteral("Mở khi đăng nhập"));
        toggle->setOn(atLogin_);
        // Asks for the opposite of atLogin_, the state last read from the system, rather than of
        // what the toggle shows. setLogin() then sets the toggle from the result.
        connect(toggle, &QAbstractButton::clicked, this, [this] { setLogin(!atLogin_); });
        loginToggle_ = toggle;
        h->addWidget(toggle, 0, Qt::AlignVCenter);
        c->addWidget(panel);
    } else {
        c->addWidget(paragraph(QStringLiteral("Thử quét lần đầu nhé? Bạn sẽ xem kết quả trước khi bất cứ thứ gì bị xoá."),
                               content));
    }
    v->addLayout(centred(content));
    v->addStretch(1);
    return page;
}

void OnboardingView::rebuildPage()
{
    QWidget* old = page_;
    // Both point into the page about to be replaced. They are cleared before buildPage(), which
    // sets them again if the new page has such a widget.
    loginToggle_ = nullptr;
    accessPanel_ = nullptr;
    QWidget* fresh = buildPage();
    // Goes into the same cell as the old page, so the two overlap during the fade instead of
    // sharing the space.
    static_cast<QGridLayout*>(pageHost_->layout())->addWidget(fresh, 0, 0);
    page_ = fresh;
    // A child created after its parent became visible stays hidden until it is shown.
    fresh->show();
    if (!old)
        return;
    if (!Motion::enabled()) {
        // Without motion there is no fade to wait for, so the old page goes at once.
        delete old;
        return;
    }
    // Cross-fade: the old page fades out above the new one, which fades in.
    auto* outEffect = new QGraphicsOpacityEffect(old);
    old->setGraphicsEffect(outEffect);
    // While it fades the old page still lies in the same place, and clicks must not reach its
    // buttons.
    old->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inEffect = new QGraphicsOpacityEffect(fresh);
    // Starts invisible, so the new page does not flash at full strength before the first animation
    // step.
    inEffect->setOpacity(0);
    fresh->setGraphicsEffect(inEffect);
    QPointer<QWidget> in(fresh);
    Motion::ease(old, 0.25, QEasingCurve::InOutQuad, [old, outEffect, inEffect, in](double t) {
        outEffect->setOpacity(1 - t);
        if (in)
            inEffect->setOpacity(t);
        // The old page is released in the step where t reaches 1; deleteLater() puts that off
        // until this callback has returned.
        if (t >= 1) {
            if (in)
                in->setGraphicsEffect(nullptr);
            old->deleteLater();
        }
    });
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // Each step has the same backdrop. It is requested for the current size and pixel ratio, so it
    // is not stretched and stays sharp on high-density screens.
    p.drawPixmap(rect(), moduleBackgroundPixmap(ModuleID::smart, size(), dpr));
}

} // namespace kelvra
