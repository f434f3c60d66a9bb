/*
 * Shows the model's update check as three stacked pages and turns a press on a row's pill into the
 * action that obtains the new version. Four model signals all end in follow(), which reads the
 * model afresh and picks the page, so the order in which they arrive does not matter. The delegate
 * measures and paints the rows and reports presses by row index; the constructor passes the update
 * found there to open_. openTitle() and openForUpdate() branch on the same fields, so a change to
 * one needs the matching change in the other, or a pill promises something its press does not do.
 */
#include "ui/updater/UpdaterView.h"

#include "engine/Background.h"
#include "models/UpdaterModel.h"
#include "services/Flatpak.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/Dialog.h"
#include "ui/design/Logo.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/RowList.h"
#include "ui/design/Theme.h"
#include "ui/design/IntroView.h"
#include "ui/design/ToolHeader.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// The gap is part of a row's own height, below its card, so sizeHint() and layout() both have to
// count it.
constexpr int kRowGap = 8;
constexpr int kPad = 12;

QFont nameFont() { return Theme::font(14, QFont::DemiBold); }
QFont lineFont() { return Theme::font(12.5); }

// Starts from the label's own palette and changes one role, so the other colours stay as they
// were.
void dim(QLabel* label, qreal opacity)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Theme::white(opacity));
    label->setPalette(pal);
}

} // namespace

// ---- rows

UpdateRows::UpdateRows(UpdaterModel& model, QObject* parent)
    : ListAdapter(
          [](const AppUpdate& u, int role) -> QVariant {
              if (role == Qt::DisplayRole)
                  return u.app.name;
              // The delegate's spots() reads this role back as the spoken text of the pill, so it
              // has to stay the text that is painted there.
              if (role == Qt::AccessibleTextRole)
                  return UpdaterView::openTitle(u);
              return {};
          },
          parent)
{
    // No result yet becomes an empty list; telling "not checked" from "nothing found" is left to
    // the screen's follow(). The model is captured by reference and has to outlive these rows.
    follow(&model, [&model] { return model.updates().value_or(std::vector<AppUpdate>{}); }, &UpdaterModel::updatesChanged);
}

// ---- progress bar

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(260, 6);
}

void ProgressBar::setProgress(int done, int total)
{
    // 3 of 12 gives 0.25. A total of 0 is counted as 1, so 0 of 0 is 0 and not a division by zero,
    // and a done count above the total stops at 1.
    fraction_ = std::clamp(double(done) / double(std::max(1, total)), 0.0, 1.0);
    update();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = rect();
    p.setBrush(Theme::white(0.2));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // The done part lies over the track from the left: at 0.25 it covers 65 of the 260 pixels. At
    // 0 only the track is drawn.
    if (fraction_ > 0) {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * fraction_, r.height()), r.height() / 2, r.height() / 2);
    }
}

// ---- delegate

class UpdaterView::Delegate : public RowDelegate {
public:
    // The screen lends its rows and its palette; the delegate reads both at paint time and keeps
    // no copy of either.
    Delegate(RowList* list, UpdaterView* screen) : RowDelegate(list), screen_(screen) {}

    // The rectangles of one row, in the coordinates of the row rectangle they were computed from.
    struct Layout {
        QRect card, icon, name, line, button;
    };

    // Used for painting as well as for the pill's press area, so the pill answers exactly where it
    // is drawn. The pill is placed from the right and the icon from the left; the texts get what
    // remains between them.
    Layout layout(const QRect& rowRect, int row) const
    {
        Layout l;
        const bool last = row == screen_->rows_->rowCount() - 1;
        l.card = rowRect.adjusted(0, 0, 0, last ? 0 : -kRowGap);
        const QRect inner = l.card.adjusted(kPad, kPad, -kPad, -kPad);
        const QSize pill = pillSize(openTitle(screen_->rows_->update(row)));
        // QRect::right() is left + width - 1, hence the + 1: with an inner area from 12 to 111 and
        // a pill 40 wide, the pill runs from 72 to 111 and ends flush with the padding.
        l.button = QRect(QPoint(inner.right() - pill.width() + 1, inner.center().y() - pill.height() / 2 + 1), pill);
        l.icon = QRect(inner.left(), inner.center().y() - 20 + 1, 40, 40);
        // An icon starting at 12 ends at 51, so the texts start at 66, 14 pixels clear of it.
        const int left = l.icon.right() + 1 + 14;
        // In a narrow list a long pill title could leave a negative width; 10 is the least the
        // texts are given.
        const int width = std::max(10, l.button.left() - 14 - left);
        const int nameH = QFontMetrics(nameFont()).height();
        const int lineH = QFontMetrics(lineFont()).height();
        // Name and version line are centred as one block with 2 pixels between them, not each on
        // its own.
        const int top = inner.center().y() - (nameH + 2 + lineH) / 2 + 1;
        l.name = QRect(left, top, width, nameH);
        l.line = QRect(left, top + nameH + 2, width, lineH);
        return l;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Has to agree with layout() on fonts, padding and the last row's missing gap. Texts 36
        // high are outdone by the 40 pixel icon: 40 + 24 makes a card of 64, and a row of 72
        // unless it is the last.
        const int texts = QFontMetrics(nameFont()).height() + 2 + QFontMetrics(lineFont()).height();
        const bool last = index.row() == screen_->rows_->rowCount() - 1;
        return {rowWidth(), std::max(40, texts) + 2 * kPad + (last ? 0 : kRowGap)};
    }

    // The single spot has number 0, the number paint() passes to isPressed() to fade the pill
    // while it is held.
    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        // Every row's button reads the same: the row's name tells them apart.
        return {{0, layout(rect, index.row()).button, true, {}, index.data(Qt::AccessibleTextRole).toString()}};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const AppUpdate& u = screen_->rows_->update(index.row());
        const Layout l = layout(option.rect, index.row());
        // Taken from the screen's palette, so name and version line follow its text colour; the
        // version line uses the same ink at 0.75.
        const QColor ink = screen_->palette().color(QPalette::WindowText);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        paintPanel(*p, l.card);
        paintFileIcon(*p, l.icon, u.app.url, u.app.icon);
        // Names and versions come from bundles and feeds: drawn as plain text, elided.
        p->setPen(ink);
        p->setFont(nameFont());
        p->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont()).elidedText(u.app.name, Qt::ElideRight, l.name.width()));
        p->setPen(Theme::withAlpha(ink, 0.75));
        p->setFont(lineFont());
        p->drawText(l.line, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(lineFont()).elidedText(versionLine(u), Qt::ElideRight, l.line.width()));
        paintPill(*p, l.button, openTitle(u), false, isPressed(index, 0) ? 0.7 : 1.0);
        p->restore();
    }

private:
    UpdaterView* screen_;
};

// ---- screen

UpdaterView::UpdaterView(UpdaterModel& model, Open open, QWidget* parent)
    : QWidget(parent), model_(model), open_(open ? std::move(open) : Open(&UpdaterView::openForUpdate)),
      stack_(new QStackedWidget(this)), rows_(new UpdateRows(model, this))
{
    setObjectName(QStringLiteral("screen-updater"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack_);

    intro_ = new IntroView(ModuleID::updater, QStringLiteral("Kiểm tra"),
                           {{QStringLiteral("network"), QStringLiteral("Cần kết nối mạng"),
                             // No bundle here has a store receipt: only feeds, Flatpak and PackageKit
                             // are asked.
                             QStringLiteral("Kelvra đọc nguồn cập nhật công khai mà ứng dụng khai báo, hỏi Flatpak và "
                                            "trình quản lý gói của hệ thống (PackageKit) có phiên bản mới không.")}},
                           [this] { check(); });
    // follow() addresses the pages by number, so the order of the addWidget() calls counts: 0
    // intro, 1 progress, 2 result.
    stack_->addWidget(intro_);

    auto* progress = new QWidget;
    auto* pv = new QVBoxLayout(progress);
    pv->setSpacing(18);
    pv->addStretch(1);
    auto* logo = new AssemblingLogo(150, progress);
    pv->addWidget(logo, 0, Qt::AlignHCenter);
    pv->addSpacing(10 - int(150 * LogoMark::kMargin));   // the logo's glow margin is not padding
    progressText_ = new QLabel(progress);
    progressText_->setFont(Theme::font(18, QFont::Medium));
    progressText_->setAlignment(Qt::AlignCenter);
    pv->addWidget(progressText_, 0, Qt::AlignHCenter);
    bar_ = new ProgressBar(progress);
    pv->addWidget(bar_, 0, Qt::AlignHCenter);
    pv->addStretch(1);
    stack_->addWidget(progress);

    auto* result = new QWidget;
    auto* rv = new QVBoxLayout(result);
    rv->setContentsMargins(24, 24, 24, 24);
    rv->setSpacing(16);
    again_ = new PillButton(QStringLiteral("Kiểm tra lại"));
    header_ = new ToolHeader(ModuleID::updater, again_, result);
    rv->addWidget(header_);
    note_ = new QLabel(result);
    note_->setFont(Theme::font(12.5));
    note_->setWordWrap(true);
    dim(note_, 0.75);
    rv->addWidget(note_);
    // A second stack inside the result page, also addressed by number: 0 the list, 1 the message
    // that nothing was found. Header and note stay visible above both.
    resultStack_ = new QStackedWidget(result);
    list_ = new RowList;
    list_->setModel(rows_);
    delegate_ = new Delegate(list_, this);
    list_->setItemDelegate(delegate_);
    // With the bar always there, the width left for the cards does not depend on how many rows
    // there are.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resultStack_->addWidget(list_);
    auto* none = new QWidget;
    auto* nv = new QVBoxLayout(none);
    nv->setSpacing(24);
    nv->addStretch(1);
    nv->addWidget(new Emblem(ModuleID::updater, 150, none), 0, Qt::AlignHCenter);
    auto* noneText = new QLabel(QStringLiteral("Không có bản cập nhật nào"), none);
    noneText->setFont(Theme::font(22, QFont::DemiBold));
    nv->addWidget(noneText, 0, Qt::AlignHCenter);
    nv->addStretch(1);
    resultStack_->addWidget(none);
    rv->addWidget(resultStack_, 1);
    stack_->addWidget(result);

    connect(again_, &QPushButton::clicked, this, &UpdaterView::check);
    connect(delegate_, &RowDelegate::activated, this, [this](const QModelIndex& index, int) {
        // A copy, since open_ may come from the caller and run for a while; a reference into the
        // rows would dangle if the updates were replaced meanwhile.
        const AppUpdate u = rows_->update(index.row());
        open_(u);
    });
    // The braced list compiles only while all four signals have the same pointer type; a signal
    // with other parameters needs its own connect().
    for (auto signal : {&UpdaterModel::checkingChanged, &UpdaterModel::checkedChanged, &UpdaterModel::totalChanged,
                        &UpdaterModel::updatesChanged})
        connect(&model_, signal, this, &UpdaterView::follow);
    // Puts up the right page for the state the model is already in, which may be a check under way
    // or a finished one.
    follow();
}

// Serves both the intro's button and the one for checking again. No page is switched here; that is
// left to follow().
void UpdaterView::check()
{
    // The model ignores a second start; the screen never waits for the check.
    detach(model_.check());
}

// A running check is tested first, so that results of an earlier check do not keep the result page
// up while a new one runs.
void UpdaterView::follow()
{
    if (model_.checking()) {
        stack_->setCurrentIndex(1);
        progressText_->setText(QStringLiteral("Đang kiểm tra %1/%2 ứng dụng").arg(model_.checked()).arg(model_.total()));
        bar_->setProgress(model_.checked(), model_.total());
        return;
    }
    // No value means there is no result to show yet; an empty list is a result and belongs to the
    // last page.
    if (!model_.updates()) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(2);
    note_->setText(QStringLiteral("Đã kiểm tra %1 ứng dụng có nguồn cập nhật công khai. Các ứng dụng khác tự cập nhật "
                                  "theo cách riêng.")
                       .arg(model_.total()));
    // The dereference relies on the return above for a missing value.
    resultStack_->setCurrentIndex(model_.updates()->empty() ? 1 : 0);
}

// Version 1.0, latest 1.1 and source Flatpak read "1.0 → 1.1 · Flatpak".
QString UpdaterView::versionLine(const AppUpdate& u)
{
    return u.app.version + QStringLiteral(" → ") + u.latest + QStringLiteral(" · ") + u.source;
}

// A link decides first; whether the application is packaged counts only without one. The packaged
// case has to precede the general case without a link, which would otherwise offer to open the
// application.
QString UpdaterView::openTitle(const AppUpdate& u)
{
    // Without a software centre a package is updated by the package manager, not the app.
    if (!u.link && u.app.isPackaged())
        return QStringLiteral("Cập nhật bằng trình quản lý gói");
    if (!u.link)
        return QStringLiteral("Mở ứng dụng để cập nhật");
    // A Flatpak update opens the desktop's software centre, not the application store.
    if (u.link->scheme() == u"appstream")
        return QStringLiteral("Mở trung tâm phần mềm");
    return QStringLiteral("Mở App Store");
}

// The first matching case wins and returns: link, Flatpak, package, and last the bundle itself.
void UpdaterView::openForUpdate(const AppUpdate& u)
{
    if (u.link) {
        QDesktopServices::openUrl(*u.link);
        return;
    }
    // A Flatpak application is started through flatpak; a bundle is opened by the desktop.
    if (u.app.isFlatpak()) {
        Flatpak::launch(u.app);
        return;
    }
    // Opening the entry would only start the old version.
    if (u.app.isPackaged()) {
        // Name and version go into the message through one arg() call, so a "%2" inside an
        // application's name is not taken for a placeholder.
        Dialog::alert(QStringLiteral("Cập nhật %1").arg(u.app.name),
                      QStringLiteral("%1 %2 được cập nhật bằng trình quản lý gói của hệ thống.").arg(u.app.name, u.latest),
                      QApplication::activeWindow())
            ->open();
        return;
    }
    // decodeName() turns the path's bytes into text by the file name encoding, and fromLocalFile()
    // keeps characters such as "#" part of the path instead of reading them as URL syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(u.app.url.c_str())));
}

} // namespace kelvra
