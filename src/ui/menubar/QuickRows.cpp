/*
 * Redraws the panel's rows from their models and starts work on them. A model signal leads to
 * refresh(), which sets the note, throws away the controls at the row's end and builds the ones
 * that fit the current state. A click then calls the model or a callback handed in by the panel,
 * and the model's next signal redraws the row. Models are held through QPointer, so a row whose
 * model has gone does nothing. Scans and tasks run detached from the click that starts them.
 */
#include "ui/menubar/QuickRows.h"

#include "engine/Background.h"
#include "models/ByteSize.h"
#include "models/ModuleID.h"
#include "platform/Desktop.h"
#include "platform/Wording.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/Icons.h"
#include "ui/design/Spinner.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"
#include "ui/design/DoneScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvra {

namespace {

void setTextColour(QWidget* w, qreal opacity)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, Theme::white(opacity));
    pal.setColor(QPalette::ButtonText, Theme::white(opacity));
    w->setPalette(pal);
}

} // namespace

// ---- QuickRow

QuickRow::QuickRow(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(46);
    auto* h = new QHBoxLayout(this);
    // Comes to 42: 10 in front, 22 for the symbol that paintEvent() draws at x 10, and 10 behind
    // it. RowGroup starts its hairlines at the same 42.
    h->setContentsMargins(10 + 22 + 10, 8, 10, 8);   // the symbol is painted in the first 22
    h->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(Theme::font(13, QFont::Medium));
    setTextColour(title_, 1);
    note_ = new QLabel(this);
    note_->setTextFormat(Qt::PlainText);
    note_->setFont(Theme::font(11.5));
    note_->setWordWrap(true);
    note_->setMaximumHeight(QFontMetrics(note_->font()).lineSpacing() * 2);
    setTextColour(note_, 0.75);
    note_->hide();
    texts->addWidget(title_);
    texts->addWidget(note_);
    h->addLayout(texts, 1);
    h->addSpacing(6);
    controls_ = new QHBoxLayout;
    controls_->setSpacing(10);
    h->addLayout(controls_);
}

void QuickRow::setSymbol(const QString& symbol, const QColor& tint)
{
    symbol_ = symbol;
    tint_ = tint;
    update();
}

void QuickRow::setTitle(const QString& title) { title_->setText(title); }
QString QuickRow::title() const { return title_->text(); }
// Asks isHidden(), not isVisible(): a note that was switched on keeps its text here even while the
// whole panel is off screen.
QString QuickRow::note() const { return note_->isHidden() ? QString() : note_->text(); }

void QuickRow::setNote(const QString& note)
{
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

void QuickRow::clearTrailing()
{
    for (QWidget* w : trailing_)
        w->deleteLater();   // a button may be the sender of the click that got us here
    // Deletion waits for the event loop, so the old controls are hidden now; the layout skips
    // hidden widgets and the new ones get their place at once.
    for (QWidget* w : trailing_)
        w->hide();
    trailing_.clear();
}

void QuickRow::addTrailing(QWidget* control)
{
    trailing_ << control;
    controls_->addWidget(control, 0, Qt::AlignVCenter);
    control->show();
}

void QuickRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(p, QRectF(10, 0, 22, height()), symbol_, 14, tint_);
}

// ---- QuickClean

QuickClean::QuickClean(ScanModel& model, const QString& title, const QString& empty, std::function<void()> review,
                       std::function<void(ScanModel&)> confirm, QWidget* parent)
    : QuickRow(parent), model_(&model), title_(title), empty_(empty), review_(std::move(review)),
      confirm_(std::move(confirm))
{
    setObjectName(QStringLiteral("quick-") + toString(model.module()));
    setSymbol(symbol(model.module()), accent(model.module()));
    setTitle(title);
    // One loop works because the five signals share one signature. Several may fire for one
    // change, which costs only a repeated rebuild, as refresh() starts from nothing each time.
    for (auto signal : {&ScanModel::phaseChanged, &ScanModel::selectedChanged, &ScanModel::needsAccessChanged,
                        &ScanModel::categoriesChanged, &ScanModel::reportChanged})
        connect(&model, signal, this, &QuickClean::refresh);
    refresh();
}

QString QuickClean::noteText(const ScanModel& model, const QString& empty)
{
    using Phase = ScanModel::Phase;
    switch (model.phase()) {
    case Phase::idle:
        return {};
    case Phase::scanning:
        return QStringLiteral("Đang quét…");
    case Phase::cleaning:
        return QStringLiteral("Đang dọn…");
    case Phase::results: {
        if (!model.selected().isEmpty()) {
            const auto items = model.selectedItems();
            std::int64_t total = 0;
            for (const auto& i : items)
                total += i.size;
            // Sizes of 300 and 200 add up to a total of 500. One item to be deleted for good is
            // enough for the stronger wording, even if the others go to the Trash.
            const bool direct = std::any_of(items.begin(), items.end(),
                                            [](const ScanItem& i) { return i.mode == RemovalMode::delete_; });
            return byteSizeText(total) + (direct ? QStringLiteral(", xoá hẳn") : QStringLiteral(", vào Thùng rác"));
        }
        // With nothing selected, missing access is named only when there is no category at all;
        // otherwise the row's own empty text stands.
        if (model.needsAccess() && model.categories().empty())
            return QStringLiteral("Cần quyền Truy cập toàn bộ ổ đĩa");
        return empty;
    }
    case Phase::done: {
        // What the done screen would say first: freed bytes, else what went to the Trash.
        QString text = DoneScreen::headline(model.report());
        if (!model.report().failures.empty())
            text += QStringLiteral(", %1 mục chưa dọn được").arg(model.report().failures.size());
        return text;
    }
    }
    // None of the listed phases gets here; without a default label the compiler can point out a
    // phase added later.
    return {};
}

void QuickClean::scan()
{
    if (!model_)
        return;
    model_->reset();
    detach(model_->scan());   // runs on in the model; the row follows its phase
}

// Sorts the phases the way noteText() does, so note and controls agree: a spinner while work runs,
// review and clean with a selection, the access button when access is missing, and a scan button
// for the rest. It may run during a click on one of these controls, since clearTrailing() defers
// the deletion.
void QuickClean::refresh()
{
    if (!model_)
        return;
    using Phase = ScanModel::Phase;
    setNote(noteText(*model_, empty_));
    clearTrailing();
    const Phase phase = model_->phase();
    if (phase == Phase::scanning || phase == Phase::cleaning) {
        auto* spin = new Spinner(Spinner::kSmall, this);
        setTextColour(spin, 0.9);
        addTrailing(spin);
        return;
    }
    auto pill = [this](const QString& text, bool prominent) {
        auto* b = new PillButton(text, prominent, this);
        addTrailing(b);
        return b;
    };
    if (phase == Phase::results && !model_->selected().isEmpty()) {
        auto* look = plainButton(QStringLiteral("Xem"), 0.85, this);
        addTrailing(look);
        connect(look, &QPushButton::clicked, this, [this] {
            if (review_)
                review_();
        });
        auto* clean = pill(QStringLiteral("Dọn"), true);
        // Checked again at the click, since the model may have gone after the button was made.
        // Removal is left to the callback, which asks the user.
        connect(clean, &QPushButton::clicked, this, [this] {
            if (model_ && confirm_)
                confirm_(*model_);
        });
        return;
    }
    if (phase == Phase::results && model_->needsAccess() && model_->categories().empty()) {
        auto* grant = pill(QStringLiteral("Cấp quyền"), false);
        // Without a settings address on this platform the button stays visible but cannot be
        // pressed.
        grant->setEnabled(Platform::fullDiskAccessSettingsAddress().has_value());
        connect(grant, &QPushButton::clicked, this, [] { openFullDiskSettings(); });
        return;
    }
    auto* again = pill(phase == Phase::results ? QStringLiteral("Quét lại") : QStringLiteral("Quét"), false);
    again->setAccessibleName(phase == Phase::results ? QStringLiteral("Quét lại") : QStringLiteral("Quét, ") + title_);
    connect(again, &QPushButton::clicked, this, &QuickClean::scan);
}

// ---- QuickTask

QuickTask::QuickTask(MaintenanceModel& model, const QString& id, QWidget* parent) : QuickRow(parent), model_(&model)
{
    for (const auto& t : MaintenanceTask::all())
        if (t.id == id) {
            task_ = t;
            found_ = true;
            break;
        }
    // The row stays in the layout, so its height is capped at 0 as well. Leaving here skips the
    // connection, and found_ stops refresh(), so task_ is not used while empty.
    if (!found_) {
        hide();
        setMaximumHeight(0);
        return;
    }
    setObjectName(QStringLiteral("quick-task-") + id);
    setSymbol(task_.symbol, accent(ModuleID::maintenance));
    setTitle(task_.title);
    connect(&model, &MaintenanceModel::statesChanged, this, &QuickTask::refresh);
    refresh();
}

void QuickTask::refresh()
{
    if (!model_ || !found_)
        return;
    using Kind = MaintenanceModel::State::Kind;
    const auto state = model_->state(task_.id);
    clearTrailing();
    // A running task gets no button, so this row cannot start it a second time, wherever it was
    // started.
    if (state && state->kind == Kind::running) {
        setNote(QStringLiteral("Đang chạy…"));
        auto* spin = new Spinner(Spinner::kSmall, this);
        setTextColour(spin, 0.9);
        addTrailing(spin);
        return;
    }
    // Three cases: no state gives no note, ok says the task is done, and a state that is neither
    // running nor ok counts as failed.
    setNote(!state ? QString() : state->kind == Kind::ok ? QStringLiteral("Đã xong") : QStringLiteral("Chưa chạy được"));
    auto* run = new PillButton(QStringLiteral("Chạy"), false, this);
    run->setSymbol(QStringLiteral("lock.fill"));
    run->setToolTip(Platform::platformWording(QStringLiteral("macOS sẽ hỏi mật khẩu quản trị")));
    // A task this system cannot run asks for no password: its reason instead of a button.
    if (task_.unavailable)
        if (const auto reason = task_.unavailable()) {
            run->setEnabled(false);
            run->setToolTip(ToolTip::plain(*reason));
        }
    run->setAccessibleName(QStringLiteral("Chạy ") + task_.title);
    connect(run, &QPushButton::clicked, this, [this] {
        if (model_)
            detach(model_->run(task_));
    });
    addTrailing(run);
}

} // namespace kelvra
