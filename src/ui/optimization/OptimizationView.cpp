/*
 * Shows two lists side by side, the open applications and the background agents, and lets the user
 * quit the one and switch the other. Two adapters turn the model's lists into rows; the delegates
 * compute each row's rectangles, paint it and report its clickable spot. An activated spot starts
 * detached work in the model, and the screen then waits for the model's signals instead of
 * changing a row itself. followModel() picks spinner, empty text or list for each column. The
 * first show starts a load.
 */
#include "ui/optimization/OptimizationView.h"

#include "engine/Background.h"
#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "models/ByteSize.h"
#include "models/OptimizationModel.h"
#include "platform/Desktop.h"
#include "platform/Wording.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/RowList.h"
#include "ui/design/Spinner.h"
#include "ui/design/Theme.h"
#include "ui/design/ReportAlert.h"
#include "ui/design/ToolHeader.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kelvra {

namespace {

// Used for measuring in layout() and sizeHint() as well as for painting. A font changed in only
// one of these places would cut or misplace the text.
QFont nameFont() { return Theme::font(13, QFont::Medium); }
QFont usageFont() { return Theme::font(12); }
QFont programFont() { return Theme::font(11.5); }

QString quitLabel() { return QStringLiteral("Thoát"); }

// Compares process ids, so another running copy of this application counts like any other.
bool isThisProcess(const HeavyApp& app) { return app.id == QCoreApplication::applicationPid(); }

// An application without a known location gets the generic icon of the empty path.
std::filesystem::path iconPath(const std::optional<QString>& path)
{
    return path ? std::filesystem::path(QFile::encodeName(*path).toStdString()) : std::filesystem::path();
}

} // namespace

// ---- rows

HeavyAppRows::HeavyAppRows(OptimizationModel& model, QObject* parent)
    : ListAdapter(
          [](const HeavyApp& app, int role) -> QVariant {
              if (role == Qt::DisplayRole)
                  return app.name;
              // The whole phrase, such as "Thoát Editor", because spots() uses it as the name of
              // the quit pill.
              if (role == Qt::AccessibleTextRole)
                  return quitLabel() + u' ' + app.name;
              return {};
          },
          parent)
{
    follow(&model, [&model] { return model.apps(); }, &OptimizationModel::appsChanged);
}

LaunchAgentRows::LaunchAgentRows(OptimizationModel& model, QObject* parent)
    : ListAdapter(
          [](const LaunchAgent& agent, int role) -> QVariant {
              if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                  return agent.label;
              if (role == Qt::ToolTipRole)
                  return displayText(agent.url);
              return {};
          },
          parent)
{
    follow(&model, [&model] { return model.agents(); }, &OptimizationModel::agentsChanged);
}

// ---- delegates

class OptimizationView::AppDelegate : public RowDelegate {
public:
    AppDelegate(RowList* list, OptimizationView* screen) : RowDelegate(list), screen_(screen) {}

    struct Layout {
        QRect icon, name, usage, quit;
    };

    // spots() and paint() both take their rectangles from here, so the area that reacts is the
    // pill that is drawn. QRect::right() is the last pixel inside, hence the corrections by 1. For
    // a row 400 wide at x 0 and a pill 60 wide, inner spans 14 to 385, the pill 326 to 385, the
    // icon 14 to 41 and the name 52 to 315, which leaves 10 free pixels on either side of the
    // name.
    Layout layout(const QRect& r, int row) const
    {
        Layout l;
        const QRect inner = r.adjusted(14, 6, -14, -6);
        const QSize pill = pillSize(quitLabel());
        // This application's own row keeps a null pill: no button to paint, no spot to hit, and
        // the text may use the room up to the edge.
        if (!isThisProcess(screen_->apps_->app(row)))
            l.quit = QRect(QPoint(inner.right() - pill.width() + 1, inner.center().y() - pill.height() / 2 + 1), pill);
        l.icon = QRect(inner.left(), inner.center().y() - 14 + 1, 28, 28);
        const int textLeft = l.icon.right() + 1 + 10;
        const int textRight = (l.quit.isNull() ? inner.right() : l.quit.left() - 10) - 1;
        const int nameH = QFontMetrics(nameFont()).height();
        const int usageH = QFontMetrics(usageFont()).height();
        const int top = inner.center().y() - (nameH + 1 + usageH) / 2 + 1;
        l.name = QRect(textLeft, top, std::max(10, textRight - textLeft + 1), nameH);
        l.usage = QRect(textLeft, top + nameH + 1, l.name.width(), usageH);
        return l;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const int texts = QFontMetrics(nameFont()).height() + 1 + QFontMetrics(usageFont()).height();
        // The 12 is the 6 above and the 6 below that layout() takes off. The pill counts in every
        // row, so this application's own row is as high as the others.
        return {rowWidth(), std::max({28, texts, pillSize(quitLabel()).height()}) + 12};
    }

    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        const Layout l = layout(rect, index.row());
        if (l.quit.isNull())
            return {};
        return {{0, l.quit, true, {}, index.data(Qt::AccessibleTextRole).toString()}};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const HeavyApp& app = screen_->apps_->app(index.row());
        const Layout l = layout(option.rect, index.row());
        const QColor ink = screen_->palette().color(QPalette::WindowText);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        paintFileIcon(*p, l.icon, iconPath(app.path));
        p->setPen(ink);
        p->setFont(nameFont());
        p->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont()).elidedText(app.name, Qt::ElideRight, l.name.width()));
        p->setPen(Theme::withAlpha(ink, 0.7));
        p->setFont(usageFont());
        p->drawText(l.usage, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(usageFont()).elidedText(usageText(app), Qt::ElideRight, l.usage.width()));
        if (!l.quit.isNull())
            paintPill(*p, l.quit, quitLabel(), false, isPressed(index, 0) ? 0.7 : 1.0);
        p->restore();
    }

private:
    OptimizationView* screen_;
};

class OptimizationView::AgentDelegate : public RowDelegate {
public:
    AgentDelegate(RowList* list, OptimizationView* screen) : RowDelegate(list), screen_(screen) {}

    static constexpr int kSwitchW = 32;
    static constexpr int kSwitchH = 18;

    struct Layout {
        QRect label, program, toggle;
    };

    // The switch is fixed at the right edge and the texts get what remains. A row 400 wide at x 0
    // puts the switch at 354 to 385 and gives the texts 330 pixels, from 14 to 343, with 10 left
    // between.
    Layout layout(const QRect& r) const
    {
        Layout l;
        const QRect inner = r.adjusted(14, 7, -14, -7);
        l.toggle = QRect(inner.right() - kSwitchW + 1, inner.center().y() - kSwitchH / 2 + 1, kSwitchW, kSwitchH);
        const int labelH = QFontMetrics(nameFont()).height();
        const int programH = QFontMetrics(programFont()).height();
        const int top = inner.center().y() - (labelH + 1 + programH) / 2 + 1;
        const int width = std::max(10, l.toggle.left() - 10 - inner.left());
        l.label = QRect(inner.left(), top, width, labelH);
        l.program = QRect(inner.left(), top + labelH + 1, width, programH);
        return l;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const int texts = QFontMetrics(nameFont()).height() + 1 + QFontMetrics(programFont()).height();
        return {rowWidth(), std::max(texts, kSwitchH) + 14};
    }

    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        const LaunchAgent& agent = screen_->agents_->agent(index.row());
        return {{0, layout(rect).toggle, true, {}, agent.label, Kind::toggle,
                 agent.enabled ? CheckState::on : CheckState::off}};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const LaunchAgent& agent = screen_->agents_->agent(index.row());
        const Layout l = layout(option.rect);
        const QColor ink = screen_->palette().color(QPalette::WindowText);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(ink);
        p->setFont(nameFont());
        // Cut in the middle, so the start and the end of a long label both stay readable.
        p->drawText(l.label, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont()).elidedText(agent.label, Qt::ElideMiddle, l.label.width()));
        p->setPen(Theme::withAlpha(ink, 0.65));
        p->setFont(programFont());
        p->drawText(l.program, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(programFont()).elidedText(agent.program, Qt::ElideMiddle, l.program.width()));
        // The switch shows the state the model last listed, never the click itself.
        if (isPressed(index, 0))
            p->setOpacity(0.8);
        // QRectF::right() is left plus width, so no pixel correction is needed here. The track of
        // 32 by 18 gives a knob of 14 with 2 around it: it starts 2 from the left when off and 16
        // when on.
        const QRectF track(l.toggle);
        p->setPen(Qt::NoPen);
        p->setBrush(agent.enabled ? screen_->accent_ : Theme::white(0.22));
        p->drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const qreal knob = track.height() - 4;
        const qreal x = agent.enabled ? track.right() - 2 - knob : track.left() + 2;
        p->setBrush(Qt::white);
        p->drawEllipse(QRectF(x, track.top() + 2, knob, knob));
        p->restore();
    }

private:
    OptimizationView* screen_;
};

// ---- screen

struct OptimizationView::Column {
    // The struct only carries two pointers from buildColumn() to the constructor, which deletes
    // it; the widgets themselves belong to the screen's widget tree.
    Panel* panel;
    QStackedWidget* stack;
};

Platform::AutostartSettings OptimizationView::autostartPlace()
{
    // With a test home only the folder is filled in, taken from that home, so the real session's
    // settings are left alone.
    if (!Env::isTestMode())
        return Platform::autostartSettings();
    Platform::AutostartSettings inHome;
    inHome.folder = QUrl::fromLocalFile(QFile::decodeName(HomeRoots::current().launchAgents.c_str()));
    return inHome;
}

// Members are initialised in the order the class declares them, so the lists have to be declared
// before the delegates that take them. The delegates get the screen while it is half built; their
// constructors only store it and must not read its members. The model is kept by reference and has
// to outlive the screen. Buttons and lists start without a parent and get one from the layouts and
// stacks below.
OptimizationView::OptimizationView(OptimizationModel& model, const QColor& accent, std::function<void()> openAutostart,
                                   QWidget* parent)
    : QWidget(parent), model_(model), accent_(accent),
      autostart_(new PillButton(Platform::platformWording(QStringLiteral("Mục đăng nhập của macOS")))),
      refresh_(new PillButton(QStringLiteral("Làm mới"))), appList_(new RowList), agentList_(new RowList),
      apps_(new HeavyAppRows(model, this)), agents_(new LaunchAgentRows(model, this)),
      appDelegate_(new AppDelegate(appList_, this)), agentDelegate_(new AgentDelegate(agentList_, this))
{
    setObjectName(QStringLiteral("screen-optimization"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    buttonRow->addWidget(autostart_);
    buttonRow->addWidget(refresh_);
    header_ = new ToolHeader(ModuleID::optimization, buttons, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addWidget(header_);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    appList_->setModel(apps_);
    appList_->setItemDelegate(appDelegate_);
    agentList_->setModel(agents_);
    agentList_->setItemDelegate(agentDelegate_);
    Column* left = buildColumn(QStringLiteral("Ứng dụng đang mở"), QStringLiteral("Sắp theo lượng RAM, gồm cả tiến trình con."), appList_);
    Column* right = buildColumn(QStringLiteral("Tự khởi chạy ngầm"),
                                QStringLiteral("Tắt ở đây không xoá tệp, bật lại lúc nào cũng được."), agentList_);
    appStack_ = left->stack;
    agentStack_ = right->stack;
    columns->addWidget(left->panel, 1);
    columns->addWidget(right->panel, 1);
    delete left;
    delete right;
    column->addLayout(columns, 1);

    // An empty callback would throw when called, so it is replaced here. The place is looked up at
    // the click, not now.
    if (!openAutostart)
        openAutostart = [] { Platform::openAutostartSettings(autostartPlace()); };
    connect(autostart_, &QPushButton::clicked, this, [open = std::move(openAutostart)] { open(); });
    // The screen never waits for the model: whatever ends after it has gone only changes the model.
    connect(refresh_, &QPushButton::clicked, this, [this] { detach(model_.reload()); });
    connect(appDelegate_, &RowDelegate::activated, this, [this](const QModelIndex& index, int) {
        // Copied, since the model may replace its list while the detached quit is under way.
        const HeavyApp app = apps_->app(index.row());
        // A second guard behind the missing pill: this handler never asks the model to quit its
        // own process.
        if (isThisProcess(app))
            return;
        detach(model_.quit(app));
    });
    connect(agentDelegate_, &RowDelegate::activated, this, [this](const QModelIndex& index, int) {
        // Asks for the opposite of the listed state, not of what a click might have drawn.
        const LaunchAgent agent = agents_->agent(index.row());
        detach(model_.set(agent, !agent.enabled));
    });
    // loadingChanged counts too: with an empty list it decides between spinner and empty text,
    // although no row has changed.
    for (auto signal : {&OptimizationModel::agentsChanged, &OptimizationModel::appsChanged, &OptimizationModel::loadingChanged})
        connect(&model_, signal, this, &OptimizationView::followModel);
    followModel();
    alert_ = new ReportAlert(this, QStringLiteral("Chưa thực hiện được"), [this] { return model_.message(); },
                             [this] { model_.setMessage(std::nullopt); });
    connect(&model_, &OptimizationModel::messageChanged, alert_, &ReportAlert::sync);
}

OptimizationView::Column* OptimizationView::buildColumn(const QString& title, const QString& note, RowList* list)
{
    auto* panel = new Panel(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* heading = new QVBoxLayout;
    heading->setContentsMargins(14, 14, 14, 14);
    heading->setSpacing(3);
    auto* titleLabel = new QLabel(title, panel);
    titleLabel->setFont(Theme::font(15, QFont::DemiBold));
    auto* noteLabel = new QLabel(note, panel);
    noteLabel->setFont(Theme::font(12));
    noteLabel->setWordWrap(true);
    QPalette pal = noteLabel->palette();
    pal.setColor(QPalette::WindowText, Theme::white(0.7));
    noteLabel->setPalette(pal);
    heading->addWidget(titleLabel);
    heading->addWidget(noteLabel);
    v->addLayout(heading);
    v->addWidget(Theme::divider(panel));

    auto* stack = new QStackedWidget(panel);
    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new Spinner(Spinner::kRegular, waiting), 0, Qt::AlignCenter);
    auto* empty = new QLabel(QStringLiteral("Không có mục nào"));
    empty->setAlignment(Qt::AlignCenter);
    QPalette emptyPal = empty->palette();
    emptyPal.setColor(QPalette::WindowText, Theme::white(0.7));
    empty->setPalette(emptyPal);
    list->setVerticalPadding(6, 6);
    // Always shown, so the rows keep the same width whether or not they all fit.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The order fixes the indexes followModel() uses: 0 spinner, 1 empty text, 2 list.
    stack->addWidget(waiting);
    stack->addWidget(empty);
    stack->addWidget(list);
    v->addWidget(stack, 1);
    return new Column{panel, stack};
}

void OptimizationView::followModel()
{
    // Rows win over loading: a reload leaves a filled list on screen, and the spinner shows only
    // while there is nothing to list. Each column is judged by its own list, though both share one
    // loading flag.
    const auto pick = [this](QStackedWidget* stack, bool empty) {
        stack->setCurrentIndex(!empty ? 2 : model_.loading() ? 0 : 1);
    };
    pick(appStack_, model_.apps().empty());
    pick(agentStack_, model_.agents().empty());
}


// The CPU share is already a percentage here, unlike in SystemStats, where the tiles multiply it
// by 100.
QString OptimizationView::usageText(const HeavyApp& app)
{
    // The share is cut toward zero: 12.9 % reads 12.
    return byteSizeText(app.memory) + QStringLiteral(" · CPU ") + QString::number(static_cast<qint64>(std::trunc(app.cpu)))
           + u'%';
}

void OptimizationView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back to the screen or restoring the window shows it again. Only the first time loads;
    // after that the refresh button asks for a reload.
    if (appeared_)
        return;
    appeared_ = true;
    detach(model_.reload());
}

} // namespace kelvra
