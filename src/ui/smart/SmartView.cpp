/*
 * Shows one child widget per phase and swaps it whenever the phase changes: setPhase() filters out
 * repeats, showPhase() builds the screen. start() enters scanning and detaches a coroutine that
 * waits for three model jobs, then calls back to show the results unless the run was cancelled.
 * From the results, the round button leads through a confirmation to cleaning, which lasts until
 * the junk model leaves its own cleaning phase. Figures are read from the models at each refresh,
 * so the view stores no copy of them. Phase changes have to go through these two methods, because
 * they keep the widget pointers in step with the page on screen.
 */
#include "ui/smart/SmartView.h"

#include "engine/Background.h"
#include "models/AppState.h"
#include "models/ByteSize.h"
#include "platform/Wording.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/Theme.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/IntroView.h"
#include "ui/design/ProgressScreen.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/smart/SmartCard.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelvra {

namespace {

// One smart scan: both scan models emptied, then the two scans and the optimization reload
// run together; the results show only if this scan was neither cancelled nor overtaken.
QCoro::Task<> smartScan(QPointer<SmartView> view, ScanModel* junk, ScanModel* threats,
                        OptimizationModel* optimization, std::shared_ptr<bool> cancelled,
                        std::function<void()> done)
{
    // Both models are emptied before either scan starts, so nothing found by an earlier run is
    // mixed into the new one. The optimization model is not emptied, just reloaded.
    junk->reset();
    threats->reset();
    // A QCoro task starts running when it is called, so all three jobs are under way before the
    // first co_await. Awaiting each one right after its call would run them one after another.
    auto junkScan = junk->scan();
    auto threatsScan = threats->scan();
    auto reload = optimization->reload();
    // The order of the three waits does not matter: the code gets past them when the slowest job
    // has ended.
    co_await junkScan;
    co_await threatsScan;
    co_await reload;
    // The flag is needed besides the phase: after a cancel and a quick restart the phase is
    // scanning again, but the first run still holds its own flag, set to true, and stops here. The
    // view is tested before its phase is read, as it may be gone after the waits.
    if (*cancelled || !view || view->phase() != ScanModel::Phase::scanning)
        co_return;
    done();
}

QLabel* label(const QString& text, qreal size, QFont::Weight weight, qreal opacity, QWidget* parent)
{
    QLabel* l = Theme::plainLabel(text, Theme::font(size, weight), opacity, parent);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

} // namespace

SmartView::SmartView(AppState& app, QWidget* parent) : QWidget(parent), app_(app)
{
    setObjectName(QStringLiteral("screen-smart"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    // Whatever the models do, this screen redraws from them while it shows its results.
    for (ScanModel* m : {&junk(), &threats()}) {
        // These connections stay for the life of the view, whatever page it shows; updateResults()
        // itself returns early outside the results phase.
        connect(m, &ScanModel::selectedChanged, this, &SmartView::updateResults);
        connect(m, &ScanModel::categoriesChanged, this, &SmartView::updateResults);
        connect(m, &ScanModel::needsAccessChanged, this, &SmartView::updateResults);
    }
    connect(app_.optimization(), &OptimizationModel::agentsChanged, this, &SmartView::updateResults);
    connect(app_.stats(), &StatsMonitor::statsChanged, this, &SmartView::updateResults);
    // The progress screens follow the junk model's context; the clean ends with its phase.
    connect(&junk(), &ScanModel::contextChanged, this, [this] {
        // showPhase() is called directly because the phase stays the same and setPhase() would
        // return at once. The progress screen is handed the context when it is built, so a new
        // context means a new screen.
        if (phase_ == Phase::scanning || phase_ == Phase::cleaning)
            showPhase(phase_);
    });
    connect(&junk(), &ScanModel::phaseChanged, this, [this] {
        // Any phase other than cleaning counts as the end, so a clean that was stopped leads to
        // the done screen as well as one that ran through.
        if (phase_ == Phase::cleaning && junk().phase() != Phase::cleaning)
            setPhase(Phase::done);
    });
    connect(&app_, &AppState::scanOnAppearChanged, this, &SmartView::watchAutoStart);

    // phase_ already starts as idle, so setPhase() would do nothing here and the view would stay
    // empty.
    showPhase(Phase::idle);
    // The request may have been made before this view existed, in which case its signal has
    // already passed; hence one check by hand.
    watchAutoStart();
}

// Both accessors dereference what model() returns, so the application state must hold a model for
// these two modules.
ScanModel& SmartView::junk() const { return *app_.model(ModuleID::junk); }
ScanModel& SmartView::threats() const { return *app_.model(ModuleID::threats); }

void SmartView::watchAutoStart()
{
    if (phase_ != Phase::idle || !app_.scanOnAppear())
        return;
    // The request is used up before the scan starts. Left set, it would start another scan the
    // next time a view is built.
    app_.setScanOnAppear(false);
    start();
}

void SmartView::start()
{
    // The phase has to be scanning before the coroutine runs, since the coroutine drops its
    // results in any other phase.
    setPhase(Phase::scanning);
    // A scan started earlier is not cancelled: the resets make its results go nowhere.
    jobCancelled_ = std::make_shared<bool>(false);
    // The callback holds the view weakly because the detached job can outlive it.
    QPointer<SmartView> self(this);
    detach(smartScan(self, &junk(), &threats(), app_.optimization(), jobCancelled_, [self] {
        if (self)
            self->setPhase(Phase::results);
    }));
}

void SmartView::cancelScan()
{
    junk().cancel();
    threats().cancel();
    // Each start makes a new flag, so this marks the latest run; before the first start there is
    // none.
    if (jobCancelled_)
        *jobCancelled_ = true;
    setPhase(Phase::idle);
}

void SmartView::setPhase(Phase phase)
{
    if (phase == phase_)
        return;
    showPhase(phase);
}

void SmartView::showPhase(Phase phase)
{
    // The phase is stored first: updateResults(), called at the end, checks it. The pointers below
    // belong to the page being replaced, so they are cleared before buildResults() can fill them
    // again, and a model signal arriving in another phase finds no stale widget.
    phase_ = phase;
    headline_ = nullptr;
    cleanup_ = protection_ = speed_ = nullptr;
    banner_ = nullptr;
    orb_ = nullptr;
    QWidget* next = nullptr;
    switch (phase) {
    case Phase::idle:
        next = new IntroView(ModuleID::smart, QStringLiteral("Quét"),
                             {{QStringLiteral("bubbles.and.sparkles.fill"), QStringLiteral("Dọn dẹp"),
                               QStringLiteral("Bộ nhớ đệm, nhật ký, sản phẩm build.")},
                              {QStringLiteral("shield.lefthalf.filled"), QStringLiteral("Bảo vệ"),
                               QStringLiteral("Mục tự khởi chạy có dấu hiệu lạ.")},
                              {QStringLiteral("gauge.with.dots.needle.67percent"), QStringLiteral("Tốc độ"),
                               QStringLiteral("RAM và các mục chạy ngầm.")}},
                             [this] { start(); }, this);
        break;
    case Phase::scanning:
        next = new ProgressScreen(ModuleID::smart,
                                  Platform::platformWording(QStringLiteral("Đang xem xét máy Mac của bạn…")),
                                  junk().context(), true, [this] { cancelScan(); }, this);
        break;
    case Phase::cleaning:
        // Cancelling here just tells the junk model. The screen stays in cleaning until the model
        // reports a phase change, unlike cancelScan(), which returns to idle itself.
        next = new ProgressScreen(ModuleID::smart, QStringLiteral("Đang dọn dẹp…"), junk().context(), true,
                                  [this] { junk().cancel(); }, this);
        break;
    case Phase::results:
        next = buildResults();
        break;
    case Phase::done:
        // The first action takes the junk model back to review and reopens the results; the second
        // empties both scan models and returns to the intro.
        next = new DoneScreen(
            ModuleID::smart, junk().report(), !junk().categories().empty(),
            [this] {
                junk().review();
                setPhase(Phase::results);
            },
            [this] {
                junk().reset();
                threats().reset();
                setPhase(Phase::idle);
            },
            this);
        break;
    }
    // The old screen may be the sender of the click that got us here: let it finish first.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = next;
    layout()->addWidget(next);
    next->show();
    // buildResults() leaves the headline and the cards without their values, so they are filled in
    // once the page is in place.
    if (phase == Phase::results)
        updateResults();
}

SmartView::Figures SmartView::figures() const
{
    Figures f;
    const auto selected = junk().selectedItems();
    for (const ScanItem& i : selected)
        f.selectedSize += i.size;
    f.selectedCount = qsizetype(selected.size());
    f.foundSize = junk().totalSize();
    f.threats = qsizetype(threats().allItems().size());
    const SystemStats& s = app_.stats()->stats();
    // The floor of 1 avoids dividing by zero while no memory total is known. The percentage is
    // cut, not rounded: 6 GB used of 16 GB is 37.5 and gives 37.
    const std::int64_t total = std::max<std::int64_t>(1, s.memoryTotal);
    f.memoryPercent = int(double(std::max<std::int64_t>(0, s.memoryUsed)) / double(total) * 100);
    for (const auto& a : app_.optimization()->agents())
        f.enabledAgents += a.enabled ? 1 : 0;
    return f;
}

QString SmartView::headline(const Figures& f)
{
    // The choice goes by bytes, not by the number of items, so a selection that adds up to 0 bytes
    // gets the second text.
    if (f.selectedSize > 0)
        return QStringLiteral("Có thể dọn ngay %1").arg(byteSizeText(f.selectedSize));
    return Platform::platformWording(QStringLiteral("Máy Mac đang gọn gàng"));
}

QWidget* SmartView::buildResults()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("results"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(36, 0, 36, 28);
    v->setSpacing(22);
    // This stretch and the equal one at the end keep the content vertically centred.
    v->addStretch(1);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    headline_ = label(QString(), 30, QFont::Bold, 1, page);
    headline_->setObjectName(QStringLiteral("headline"));
    heading->addWidget(headline_);
    heading->addWidget(label(QStringLiteral("Mở từng thẻ để xem chi tiết và thay đổi lựa chọn."), 14, QFont::Normal,
                             0.75, page));
    v->addLayout(heading);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    cards->addStretch(1);
    cleanup_ = new SmartCard(QStringLiteral("Dọn dẹp"), ModuleID::junk, page);
    protection_ = new SmartCard(QStringLiteral("Bảo vệ"), ModuleID::threats, page);
    speed_ = new SmartCard(QStringLiteral("Tốc độ"), ModuleID::optimization, page);
    for (SmartCard* c : {cleanup_, protection_, speed_}) {
        cards->addWidget(c);
        // The module is captured by value, since the loop variable is gone by the time of a click.
        connect(c, &QAbstractButton::clicked, this, [this, m = c->module()] {
            if (app_.selection() != m)
                app_.setSelection(m);
        });
    }
    cards->addStretch(1);
    v->addLayout(cards);

    banner_ = new AccessBanner(page);
    // As wide as the row of cards at full size: 3 × 240 plus two gaps of 16 makes 752.
    banner_->setMaximumWidth(3 * SmartCard::kMaxWidth + 32);
    v->addWidget(banner_, 0, Qt::AlignHCenter);
    v->addStretch(1);

    orb_ = new OrbButton(QStringLiteral("Dọn"), accent(ModuleID::smart), page);
    connect(orb_, &QAbstractButton::clicked, this, [this] {
        // The selection is read at the time of the click. It is the same test that picks the
        // button's title in updateResults(), so the two must be changed together.
        if (junk().selected().isEmpty())
            start();
        else
            askToClean();
    });
    v->addWidget(orb_, 0, Qt::AlignHCenter);
    return page;
}

void SmartView::updateResults()
{
    if (phase_ != Phase::results || !headline_)
        return;
    const Figures f = figures();
    headline_->setText(headline(f));
    cleanup_->setTexts(byteSizeText(f.selectedSize), QStringLiteral("Tìm thấy tổng cộng %1").arg(byteSizeText(f.foundSize)));
    protection_->setTexts(f.threats == 0 ? QStringLiteral("Ổn") : QStringLiteral("%1 mục").arg(f.threats),
                          f.threats == 0 ? QStringLiteral("Không thấy mục khởi chạy lạ") : QStringLiteral("Nên xem lại"));
    // Only %1 is a placeholder; the second percent sign is followed by a space, so arg() leaves it
    // and 37 becomes "37% RAM".
    speed_->setTexts(QStringLiteral("%1% RAM").arg(f.memoryPercent),
                     QStringLiteral("%1 mục tự khởi chạy").arg(f.enabledAgents));
    banner_->setVisible(junk().needsAccess());
    const QString orbTitle = junk().selected().isEmpty() ? QStringLiteral("Quét lại") : QStringLiteral("Dọn");
    orb_->setText(orbTitle);
    orb_->setAccessibleName(orbTitle);
    orb_->update();
}

void SmartView::askToClean()
{
    QPointer<SmartView> self(this);
    // The callback does no more than move this screen to cleaning; the way out of that phase is
    // the junk model's phaseChanged, connected in the constructor.
    ScanConfirmation* dialog = ScanConfirmation::ask(junk(), this, [self] {
        if (self)
            self->setPhase(Phase::cleaning);
    });
    // The smart scan's own words: caches and logs go for good, chosen personal files to the Trash.
    dialog->setMessage(QStringLiteral("Bộ nhớ đệm và nhật ký bị xoá thẳng, không lấy lại được, nhưng ứng dụng "
                                              "sẽ tự tạo lại khi cần. Tệp cá nhân bạn đã chọn thêm sẽ vào Thùng rác."));
    dialog->confirmButton()->setText(QStringLiteral("Dọn"));
}

} // namespace kelvra
