/*
 * Turns the phase of a ScanModel into one visible child widget and swaps that widget when the
 * phase moves on. Model signals arrive at showPhase, which asks wanted() for the screen, builds it
 * and hands it to replaceContent. Clicks go the other way: they call the model, and the next
 * screen comes with the signal that follows. Inside the results, focus_ holds the chosen
 * category's id, and syncCurrent passes it to both lists. The raw pointers to the parts of the
 * results are null whenever the full results are not up, so handlers test them before use.
 */
#include "ui/scan/ScanModuleView.h"

#include "engine/Background.h"
#include "models/ByteSize.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/Logo.h"
#include "ui/design/Theme.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/ProgressScreen.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/scan/ScanResultLists.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelvra {
namespace {

// Keeps an orb centred on the footer bar; the orb's glow reaches beyond the bar, so it lives
// in the results widget above the bar instead of inside it.
class CentreOn : public QObject {
public:
    // The orb is this object's parent, so the filter dies with the orb. Bar and orb must share a
    // parent widget, because place() uses the bar's geometry as coordinates for the orb.
    CentreOn(QWidget* bar, QWidget* orb) : QObject(orb), bar_(bar), orb_(orb) { bar->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::Show)
            place();
        return false;
    }
    void place()
    {
        // For a bar at (24, 500) sized 752 by 96 the centre is (399, 547); an orb 100 wide and
        // high then goes to (349, 497).
        const QPoint centre = bar_->geometry().center();
        orb_->move(centre.x() - orb_->width() / 2, centre.y() - orb_->height() / 2);
        orb_->raise();
    }

private:
    QWidget* bar_;
    QWidget* orb_;
};

} // namespace

std::vector<IntroFeature> ScanModuleView::features(ModuleID module)
{
    const IntroFeature undoable{QStringLiteral("arrow.uturn.backward"), QStringLiteral("Hoàn tác được"),
                                QStringLiteral("Mục bạn chọn sẽ vào Thùng rác, không bị xoá ngay.")};
    switch (module) {
    case ModuleID::junk:
        return {{QStringLiteral("checkmark.seal.fill"), QStringLiteral("Chỉ chọn sẵn thứ an toàn"),
                 QStringLiteral("Bộ nhớ đệm của ứng dụng đang mở sẽ không được chọn sẵn.")},
                {QStringLiteral("eye.fill"), QStringLiteral("Xem trước khi xoá"),
                 QStringLiteral("Không có gì bị xoá cho tới khi bạn xác nhận.")}};
    case ModuleID::threats:
        return {{QStringLiteral("list.bullet.rectangle.fill"), QStringLiteral("Soát mục tự khởi chạy"),
                 QStringLiteral("Đối chiếu tên adware, lệnh tải mã lạ và chữ ký số.")},
                {QStringLiteral("arrow.uturn.backward"), QStringLiteral("Hoàn tác được"),
                 QStringLiteral("Mục bị gỡ sẽ vào Thùng rác.")}};
    case ModuleID::privacy:
        return {{QStringLiteral("lock.fill"), QStringLiteral("Bạn tự quyết"),
                 QStringLiteral("Không chọn sẵn mục nào vì dữ liệu này không khôi phục được.")}};
    case ModuleID::extensions:
    case ModuleID::large:
    case ModuleID::duplicates:
        return {undoable};
    default:
        return {};
    }
}

// Each arg() call fills the lowest marker left, so the order of the two calls matters: 3 and 12
// give "Đã chọn 3 trong 12 mục".
QString ScanModuleView::countText(qsizetype selected, qsizetype all)
{
    return QStringLiteral("Đã chọn %1 trong %2 mục").arg(selected).arg(all);
}

ScanModuleView::ScanModuleView(ScanModel& model, QWidget* parent) : QWidget(parent), model_(&model)
{
    setObjectName(QStringLiteral("screen-") + toString(model.module()));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // All connections belong to this screen: none outlives it.
    connect(&model, &ScanModel::phaseChanged, this, &ScanModuleView::showPhase);
    // showPhase returns early when the wanted screen is already up, so shown_ is set to none first
    // to force a rebuild. While another screen shows nothing happens here; the results read the
    // categories when they are built.
    connect(&model, &ScanModel::categoriesChanged, this, [this] {
        if (shown_ == Shown::results) {
            shown_ = Shown::none;   // found or lost categories: build the frame again
            showPhase();
        }
    });
    connect(&model, &ScanModel::needsAccessChanged, this, [this] {
        if (shown_ == Shown::results) {
            shown_ = Shown::none;
            showPhase();
        }
    });
    connect(&model, &ScanModel::selectedChanged, this, &ScanModuleView::updateFooter);
    connect(&model, &ScanModel::sortChanged, this, [this] {
        if (sortPicker_)
            sortPicker_->setCurrentText(ScanModel::toString(model_->sort()));
    });
    // The model may already be scanning or hold results when this screen is made, so the first
    // content comes from its phase and not from a signal. shown_ starts as none, which wanted()
    // never returns, so this call gets past the early return.
    showPhase();
}

// Shown::none is never an answer; it is kept for "nothing built yet" and for forcing a rebuild.
// The return after the switch covers a value outside the enumerators.
ScanModuleView::Shown ScanModuleView::wanted() const
{
    switch (model_->phase()) {
    case ScanModel::Phase::idle: return Shown::intro;
    case ScanModel::Phase::scanning: return Shown::scanning;
    case ScanModel::Phase::results: return Shown::results;
    case ScanModel::Phase::cleaning: return Shown::cleaning;
    case ScanModel::Phase::done: return Shown::done;
    }
    return Shown::intro;
}

void ScanModuleView::start()
{
    // Without a focus current() falls back to the first category, so new results do not open on a
    // choice made in the old ones.
    focus_.clear();
    if (model_)
        detach(model_->scan());   // runs on; the phase change switches the screen
}

// The focus is an id and not a pointer, so it survives a rebuild of the results; an id that is no
// longer there gives the first category. The result points into the model's list: use it at once
// and do not keep it across a change of categories.
const ScanCategory* ScanModuleView::current() const
{
    const auto& all = model_->categories();
    for (const auto& c : all)
        if (c.id == focus_)
            return &c;
    return all.empty() ? nullptr : &all.front();
}

void ScanModuleView::replaceContent(QWidget* next, Shown kind)
{
    // The old screen may be the sender of the click that led here: it goes later.
    if (content_) {
        content_->hide();
        layout()->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = next;
    shown_ = kind;
    layout()->addWidget(next);
    next->show();
}

// A call for the screen that is already up ends at the comparison. Otherwise the pointers to the
// results' parts are cleared before anything is built, since only buildResults fills them again,
// and replaceContent then makes the swap.
void ScanModuleView::showPhase()
{
    if (!model_)
        return;
    const Shown kind = wanted();
    if (kind == shown_)
        return;
    ScanModel& m = *model_;
    const ModuleID module = m.module();
    // The callbacks below hold this pointer, so a click after the model has gone does nothing.
    QPointer<ScanModel> target(model_);
    // The parts of the old results go with it.
    categories_ = nullptr;
    items_ = nullptr;
    sortPicker_ = nullptr;
    clean_ = nullptr;
    selectedSize_ = nullptr;
    count_ = nullptr;
    QWidget* next = nullptr;
    switch (kind) {
    case Shown::none:
    case Shown::intro:
        next = new IntroView(module, QStringLiteral("Quét"), features(module), [this] { start(); }, this);
        break;
    case Shown::scanning:
    case Shown::cleaning:
        next = new ProgressScreen(module,
                                  kind == Shown::scanning ? QStringLiteral("Đang quét…") : QStringLiteral("Đang dọn dẹp…"),
                                  m.context(), true, [target] {
                                      if (target)
                                          target->cancel();
                                  },
                                  this);
        break;
    case Shown::results:
        next = m.categories().empty() ? buildEmpty() : buildResults();
        break;
    case Shown::done:
        // Reviewing brings the model back to results, so a second clean really runs and
        // reports anew.
        next = new DoneScreen(module, m.report(), !m.categories().empty(),
                              [target] {
                                  if (target)
                                      target->review();
                              },
                              [target] {
                                  if (target)
                                      target->reset();
                              },
                              this);
        break;
    }
    replaceContent(next, kind);
    // The labels are created blank, so their first totals are written here. After buildEmpty
    // clean_ is null and updateFooter returns at once.
    if (kind == Shown::results)
        updateFooter();
}

// Has two forms. When access is missing, finding nothing does not prove that nothing is there, so
// the heading and the banner say so instead of reporting that all is tidy.
QWidget* ScanModuleView::buildEmpty()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("results-empty"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 28);
    column->setSpacing(14);
    column->addStretch(1);
    auto* logo = new AssemblingLogo(160, w);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    // The logo's own margin counts towards a gap of 20. A margin share of 0.1 would take 16 and
    // leave 4; from 0.125 on, the maximum holds the spacing at 0 instead of letting it go
    // negative.
    column->addSpacing(std::max(0, 20 - int(160 * LogoMark::kMargin)));
    const bool access = model_->needsAccess();
    auto* heading = Theme::plainLabel(access ? QStringLiteral("Chưa xem được hết") : QStringLiteral("Ngăn nắp rồi"),
                          Theme::font(28, QFont::Bold), 1, w);
    heading->setObjectName(QStringLiteral("heading"));
    column->addWidget(heading, 0, Qt::AlignHCenter);
    if (access) {
        auto* banner = new AccessBanner(w);
        banner->setFixedWidth(560);
        column->addWidget(banner, 0, Qt::AlignHCenter);
    } else {
        auto* text = Theme::plainLabel(QStringLiteral("Không tìm thấy mục nào cần xử lý."), Theme::font(13), 0.8, w);
        text->setObjectName(QStringLiteral("empty-text"));
        column->addWidget(text, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    auto* again = new OrbButton(QStringLiteral("Quét lại"), accent(model_->module()), w);
    again->setObjectName(QStringLiteral("rescan"));
    connect(again, &OrbButton::clicked, this, &ScanModuleView::start);
    column->addWidget(again, 0, Qt::AlignHCenter);
    return w;
}

QWidget* ScanModuleView::buildResults()
{
    ScanModel& m = *model_;
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("results"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(24, 14, 24, 20);
    column->setSpacing(14);

    auto* bar = new QHBoxLayout;
    auto* restart = new PillButton(QStringLiteral("Quét lại từ đầu"), false, w);
    restart->setObjectName(QStringLiteral("restart"));
    restart->setSymbol(QStringLiteral("chevron.left"));
    QPointer<ScanModel> target(model_);
    connect(restart, &QPushButton::clicked, this, [target] {
        if (target)
            target->reset();
    });
    bar->addWidget(restart);
    bar->addStretch(1);
    auto* sortLabel = Theme::plainLabel(QStringLiteral("Sắp xếp"), Theme::font(13), 0.8, w);
    bar->addWidget(sortLabel);
    sortPicker_ = new QComboBox(w);
    sortPicker_->setObjectName(QStringLiteral("sort"));
    sortPicker_->setAccessibleName(QStringLiteral("Sắp xếp"));
    sortPicker_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The enum value travels as item data, so the handler below does not depend on the order of
    // the entries.
    for (ScanModel::Sort s : ScanModel::allSorts())
        sortPicker_->addItem(ScanModel::toString(s), int(s));
    sortPicker_->setCurrentText(ScanModel::toString(m.sort()));
    // activated comes from a choice by the user and not from setCurrentText, so following the
    // model's sortChanged does not lead back into setSort.
    connect(sortPicker_, &QComboBox::activated, this, [this](int index) {
        if (model_ && sortPicker_)
            model_->setSort(ScanModel::Sort(sortPicker_->itemData(index).toInt()));
    });
    bar->addWidget(sortPicker_);
    column->addLayout(bar);

    if (m.needsAccess())
        column->addWidget(new AccessBanner(w));

    auto* lists = new QHBoxLayout;
    lists->setSpacing(14);
    categories_ = new CategoryList(m, w);
    lists->addWidget(categories_);
    items_ = new ItemPanel(m, w);
    lists->addWidget(items_, 1);
    column->addLayout(lists, 1);
    connect(categories_, &CategoryList::focusChosen, this, &ScanModuleView::setFocusCategory);

    // Footer: the selection's size and count at the leading side, "Dọn" centred over the bar.
    auto* footer = new QWidget(w);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFixedHeight(96);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    auto* totals = new QVBoxLayout;
    totals->setSpacing(1);
    totals->addStretch(1);
    selectedSize_ = Theme::plainLabel(QString(), Theme::font(22, QFont::Bold), 1, footer);
    selectedSize_->setObjectName(QStringLiteral("selected-size"));
    totals->addWidget(selectedSize_);
    count_ = Theme::plainLabel(QString(), Theme::font(12), 0.7, footer);
    count_->setObjectName(QStringLiteral("selected-count"));
    totals->addWidget(count_);
    totals->addStretch(1);
    footerRow->addLayout(totals);
    footerRow->addStretch(1);
    column->addWidget(footer);

    // A child of w like the footer, which CentreOn needs, and in no layout, so no layout moves it
    // away again.
    clean_ = new OrbButton(QStringLiteral("Dọn"), accent(m.module()), w);
    clean_->setObjectName(QStringLiteral("clean"));
    connect(clean_, &OrbButton::clicked, this, &ScanModuleView::askToClean);
    new CentreOn(footer, clean_);

    // Must follow the creation of both lists, or syncCurrent returns without filling them.
    syncCurrent();
    return w;
}

void ScanModuleView::setFocusCategory(const QString& id)
{
    focus_ = id;
    syncCurrent();
}

void ScanModuleView::syncCurrent()
{
    if (!categories_ || !items_)
        return;
    const ScanCategory* c = current();
    categories_->setCurrent(c ? c->id : QString());
    if (c)
        items_->setCategory(*c);
}

// Two categories with 5 and 7 items, three of them chosen with 100, 200 and 300 bytes, give a
// total of 600 and the count 3 of 12. The 64-bit sum holds totals beyond 4 GB.
void ScanModuleView::updateFooter()
{
    // A set clean_ vouches for the two labels as well, since buildResults creates all three and
    // showPhase clears all three.
    if (!model_ || !clean_)
        return;
    const auto chosen = model_->selectedItems();
    std::int64_t total = 0;
    for (const auto& i : chosen)
        total += i.size;
    selectedSize_->setText(byteSizeText(total));
    qsizetype all = 0;
    for (const auto& c : model_->categories())
        all += qsizetype(c.items.size());
    count_->setText(countText(qsizetype(chosen.size()), all));
    clean_->setDisabled(model_->selected().isEmpty());
}

// confirmation_ is a QPointer: it blocks a second dialog while the first exists and turns null by
// itself once that one is deleted. The selection is tested here too, whatever state the button is
// in.
void ScanModuleView::askToClean()
{
    if (!model_ || model_->selected().isEmpty() || confirmation_)
        return;
    confirmation_ = ScanConfirmation::ask(*model_, this);
}

} // namespace kelvra
