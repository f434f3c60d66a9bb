/*
 * Draws each maintenance task as a card in a list and starts a task when its button is activated.
 * The list adapter holds the reworded tasks and looks their run states up in the shared model
 * whenever a row is read, so the screen has no state to keep in step. The delegate derives all
 * geometry from one layout function, which measuring, hit testing and painting share. A click goes
 * from the delegate to the screen and on to the model; the model's change signal then leads to new
 * row heights and starts or stops the spinner timer.
 */
#include "ui/maintenance/MaintenanceView.h"

#include "models/MaintenanceModel.h"
#include "platform/Wording.h"
#include "ui/design/Buttons.h"
#include "ui/design/Icons.h"
#include "ui/design/Motion.h"
#include "ui/design/RowList.h"
#include "ui/design/Spinner.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolHeader.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

constexpr int kPad = 16;        // inside a card
constexpr int kGap = 16;        // between a row's elements
constexpr int kCardGap = 10;    // between cards
constexpr int kIconFrame = 30;
// Caps the failure text so that a long message cannot stretch its card without limit; the detail
// text has no such cap.
constexpr int kFailureLines = 3;

QString runLabel() { return QStringLiteral("Chạy"); }
QString doneLabel() { return QStringLiteral("Xong"); }

QFont titleFont() { return Theme::font(14, QFont::DemiBold); }
QFont detailFont() { return Theme::font(12.5); }
QFont failureFont() { return Theme::font(12); }
QFont statusFont() { return Theme::font(13); }

// Height of the text once wrapped to the width. The 100000 is only a bound too tall to matter, and
// the width is raised to at least 1 so a collapsed column still gives a valid rectangle.
int textHeight(const QFont& font, int width, const QString& text)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text).height();
}

} // namespace

// ---- rows

MaintenanceRows::MaintenanceRows(MaintenanceModel& model, std::vector<MaintenanceTask> tasks, QObject* parent)
    : ListAdapter(
          [&model](const MaintenanceRow& r, int role) -> QVariant {
              if (role == Qt::DisplayRole)
                  return r.task.title;
              if (role == Qt::AccessibleTextRole)
                  return runLabel() + u' ' + r.task.title;
              if (role == StatusRole) {
                  // Asked afresh on every read. The lambda outlives this constructor, but it
                  // refers to the model object itself, so the model must outlive the rows.
                  const auto state = model.state(r.task.id);
                  return state && state->kind == MaintenanceModel::State::Kind::ok ? doneLabel() : QString();
              }
              if (role == FailureRole) {
                  // The reason a task cannot run here wins over a failed run: with both present,
                  // only the reason is shown.
                  if (r.unavailable)
                      return *r.unavailable;
                  const auto state = model.state(r.task.id);
                  if (state && state->kind == MaintenanceModel::State::Kind::failed)
                      return QStringLiteral("Chưa chạy được. ") + state->message;
                  return QString();
              }
              return {};
          },
          parent),
      model_(model)
{
    std::vector<MaintenanceRow> rows;
    // Reworded here, once: the rows are painted many times a second while a spinner turns.
    for (auto& t : tasks) {
        // A task without a check counts as available. The check runs only here, so a condition
        // that changes later goes unnoticed until the screen is built again.
        auto unavailable = t.unavailable ? t.unavailable() : std::nullopt;
        if (unavailable)
            unavailable = Platform::platformWording(*unavailable);
        t.title = Platform::platformWording(t.title);
        t.detail = Platform::platformWording(t.detail);
        rows.push_back({std::move(t), std::move(unavailable)});
    }
    setRows(std::move(rows));
    repaintOn(&model_, &MaintenanceModel::statesChanged);
}

// ---- delegate

class MaintenanceView::Delegate : public RowDelegate {
public:
    Delegate(RowList* list, MaintenanceView* screen) : RowDelegate(list), screen_(screen) {}

    struct Layout {
        QRect card, icon, title, detail, failure, status, button;
    };

    bool running(int row) const
    {
        const auto state = rows().model().state(rows().task(row).id);
        return state && state->kind == MaintenanceModel::State::Kind::running;
    }
    QString status(int row) const { return rows().index(row).data(MaintenanceRows::StatusRole).toString(); }
    QString failure(int row) const { return rows().index(row).data(MaintenanceRows::FailureRole).toString(); }

    QString symbolOf(int row) const { return rows().task(row).admin ? QStringLiteral("lock.fill") : QString(); }

    QString tip(int row) const
    {
        // A task that cannot run explains why, even if it also needs the administrator; the
        // password hint would be pointless on a disabled button.
        if (const auto& reason = rows().unavailable(row))
            return *reason;
        static const QString adminTip = Platform::platformWording(QStringLiteral("macOS sẽ hỏi mật khẩu quản trị"));
        if (rows().task(row).admin)
            return adminTip;
        return {};
    }

    // A running task shows a spinner, a finished one its check mark and "Xong".
    int statusWidth(int row) const
    {
        if (running(row))
            return Spinner::kSmall;
        const QString st = status(row);
        // Check mark of 13, gap of 4, then the text. Painting repeats these numbers, so change
        // them together.
        return st.isEmpty() ? 0 : 13 + 4 + QFontMetrics(statusFont()).horizontalAdvance(st);
    }

    // Places all parts of a card for a row rectangle. It must give the same result when measuring
    // as when painting, or the button would be drawn in one place and clicked in another.
    Layout layout(const QRect& rowRect, int row) const
    {
        Layout l;
        const bool last = row == rows().rowCount() - 1;
        // The gap below a card belongs to its row, except for the last one. Measuring adds the
        // same 10 back.
        l.card = rowRect.adjusted(0, 0, 0, last ? 0 : -kCardGap);
        const QRect inner = l.card.adjusted(kPad, kPad, -kPad, -kPad);
        const QSize button = pillSize(runLabel(), symbolOf(row));
        const int statusW = statusWidth(row);
        const int textLeft = inner.left() + kIconFrame + kGap;
        int textRight = inner.right() - button.width() - kGap;
        if (statusW > 0)
            textRight -= statusW + kGap;
        // QRect::right() is the last pixel inside, hence the + 1. In a very narrow window the text
        // keeps 40 pixels and may run under the button instead of vanishing.
        const int textW = std::max(40, textRight - textLeft + 1);
        const MaintenanceTask& t = rows().task(row);

        const int titleH = QFontMetrics(titleFont()).height();
        const int detailH = textHeight(detailFont(), textW, t.detail);
        int textsH = titleH + 3 + detailH;
        const QString fail = failure(row);
        int failH = 0;
        if (!fail.isEmpty()) {
            const int full = textHeight(failureFont(), textW, fail);
            // A short message takes only the height it needs; a longer one stops at three lines.
            failH = std::min(full, QFontMetrics(failureFont()).lineSpacing() * kFailureLines);
            textsH += 3 + failH;
        }
        // The tallest of the texts, the button and the icon decides, so a card with little text
        // still has room for its button.
        const int contentH = std::max({textsH, button.height(), QFontMetrics(Icons::font(20)).height()});
        // A row's height comes from the width alone; the card follows it.
        const int top = inner.top() + (std::max(contentH, inner.height()) - contentH) / 2;
        const int centre = top + contentH / 2;
        const int iconH = QFontMetrics(Icons::font(20)).height();
        l.icon = QRect(inner.left(), centre - iconH / 2, kIconFrame, iconH);
        // The texts are centred as one block, which matters when the button or icon is taller than
        // they are.
        const int textTop = top + (contentH - textsH) / 2;
        l.title = QRect(textLeft, textTop, textW, titleH);
        l.detail = QRect(textLeft, l.title.bottom() + 1 + 3, textW, detailH);
        if (failH > 0)
            l.failure = QRect(textLeft, l.detail.bottom() + 1 + 3, textW, failH);
        l.button = QRect(QPoint(inner.right() - button.width() + 1, centre - button.height() / 2), button);
        if (statusW > 0) {
            const int h = running(row) ? Spinner::kSmall : QFontMetrics(statusFont()).height();
            // Ends one gap before the button. The text column was already narrowed by this width
            // plus a gap, so the two do not meet.
            l.status = QRect(l.button.left() - kGap - statusW, centre - h / 2, statusW, h);
        }
        // When measuring, the row comes in with height 0 and the card grows here: content of 60
        // gives a card of 92 and, with the gap, a row of 102. Painting with 102 takes off the gap
        // and finds the same 92, so nothing moves.
        l.card.setHeight(std::max(l.card.height(), contentH + 2 * kPad));
        return l;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int width = rowWidth();
        const Layout l = layout(QRect(0, 0, width, 0), index.row());
        const bool last = index.row() == rows().rowCount() - 1;
        return {width, l.card.height() + (last ? 0 : kCardGap)};
    }

    // The run button is the card's only active area. It is disabled for an unavailable task and
    // marked busy during a run; its id 0 is the one painting checks for the pressed look.
    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        const int row = index.row();
        const auto state = rows().model().state(rows().task(row).id);
        Spot run{0, layout(rect, row).button, !rows().unavailable(row).has_value(), tip(row)};
        run.label = index.data(Qt::AccessibleTextRole).toString();
        run.busy = state && state->kind == MaintenanceModel::State::Kind::running;
        return {run};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const Layout l = layout(option.rect, row);
        const MaintenanceTask& t = rows().task(row);
        const QColor ink = screen_->palette().color(QPalette::WindowText);
        const QColor accent = screen_->accent_;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        paintPanel(*p, l.card);
        Icons::paint(*p, l.icon, t.symbol, 20, accent);
        p->setPen(ink);
        p->setFont(titleFont());
        // The title gets a single line, so it is cut with an ellipsis; the detail below wraps and
        // was measured in full.
        p->drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetrics(titleFont()).elidedText(t.title, Qt::ElideRight, l.title.width()));
        p->setPen(Theme::withAlpha(ink, 0.75));
        p->setFont(detailFont());
        p->drawText(l.detail, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t.detail);
        if (!l.failure.isNull()) {
            p->setPen(accent);
            p->setFont(failureFont());
            p->drawText(l.failure, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, failure(row));   // clipped at 3 lines
        }
        const QString st = status(row);
        if (running(row)) {
            paintSpinner(*p, l.status, spinnerTurn(), ink);
        } else if (!st.isEmpty()) {
            Icons::paint(*p, QRect(l.status.left(), l.status.top(), 13, l.status.height()),
                         QStringLiteral("checkmark.circle.fill"), 13, accent);
            p->setPen(accent);
            p->setFont(statusFont());
            // Skips the 13 of the check mark and the 4 of the gap, as counted in the status width.
            p->drawText(l.status.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, st);
        }
        const bool enabled = !rows().unavailable(row).has_value();
        // The disabled look is chosen first, so an unavailable button stays at 0.4 even when
        // pressed.
        paintPill(*p, l.button, runLabel(), false, !enabled ? 0.4 : isPressed(index, 0) ? 0.7 : 1.0, symbolOf(row));
        p->restore();
    }

private:
    // Read through the screen on each call, so the delegate keeps no second pointer to the rows.
    MaintenanceRows& rows() const { return *screen_->rows_; }
    MaintenanceView* screen_;
};

// ---- screen

MaintenanceView::MaintenanceView(MaintenanceModel& model, const QColor& accent, QWidget* parent)
    : MaintenanceView(model, accent, MaintenanceTask::all(), parent)
{
}

// The screen is the parent of the header, list and rows, which go with it. The model is only
// referenced and must outlive the screen.
MaintenanceView::MaintenanceView(MaintenanceModel& model, const QColor& accent, std::vector<MaintenanceTask> tasks,
                                 QWidget* parent)
    : QWidget(parent), model_(model), accent_(accent), header_(new ToolHeader(ModuleID::maintenance, nullptr, this)),
      list_(new RowList(this)), rows_(new MaintenanceRows(model, std::move(tasks), this)),
      delegate_(new Delegate(list_, this))
{
    setObjectName(QStringLiteral("screen-maintenance"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addWidget(header_);
    column->addWidget(list_, 1);
    // Row heights depend on the width through wrapping. A bar that came and went could change the
    // width, and with it the heights that decide whether a bar is needed.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setModel(rows_);
    list_->setItemDelegate(delegate_);
    connect(delegate_, &RowDelegate::activated, this, [this](const QModelIndex& index, int) { run(index.row()); });
    // A state change can add or drop the failure line: rows are measured again.
    connect(rows_, &QAbstractItemModel::dataChanged, list_, [this] {
        for (int r = 0; r < rows_->rowCount(); ++r)
            Q_EMIT delegate_->sizeHintChanged(rows_->index(r));
    });
    // Spinners turn while a task runs.
    auto* tick = new QTimer(this);
    // Whole milliseconds: 1000 / 12 is 83, about twelve repaints a second.
    tick->setInterval(1000 / 12);
    connect(tick, &QTimer::timeout, list_->viewport(), qOverload<>(&QWidget::update));
    // Looks at all states each time instead of counting starts and ends, so the timer stops only
    // once no task is running. With motion turned off it does not run at all.
    auto follow = [this, tick] {
        const bool any = std::any_of(model_.states().begin(), model_.states().end(), [](const auto& entry) {
            return entry.second.kind == MaintenanceModel::State::Kind::running;
        });
        if (any && Motion::enabled())
            tick->start();
        else
            tick->stop();
    };
    connect(&model_, &MaintenanceModel::statesChanged, tick, follow);
    // A task may already be running when the screen is built, since the states live in the model;
    // without this call its spinner would stand still until the next change.
    follow();
}

// Rows out of range and unavailable tasks are ignored here too, so the rule does not rest on the
// button being disabled.
void MaintenanceView::run(int row)
{
    if (row < 0 || row >= rows_->rowCount() || rows_->unavailable(row))
        return;
    // The model keeps the outcome; nothing here waits for it, so leaving the screen is safe.
    auto running = model_.run(rows_->task(row));
    Q_UNUSED(running);
}

} // namespace kelvra
