/*
 * Shows one page for each phase of the LensModel: an intro, a progress screen, or the map with its
 * crumbs, list and chart. Model signals drive it: showPhase builds a new page and drops the old
 * one, while updateCrumbs, updateNodes and updateLoading refresh the map in place and do nothing
 * when no map is up. User input goes the other way, into calls on the model, whose signals then
 * bring the change back to the widgets. Hover is shared here: list and chart both report to
 * setHovered, which lights the entry in both.
 */
#include "ui/lens/LensView.h"

#include "engine/Background.h"
#include "engine/Env.h"
#include "engine/FS.h"
#include "models/ByteSize.h"
#include "platform/Desktop.h"
#include "platform/Wording.h"
#include "ui/design/Buttons.h"
#include "ui/design/Dialog.h"
#include "ui/design/Icons.h"
#include "ui/design/Motion.h"
#include "ui/design/Theme.h"
#include "ui/lens/BubbleChart.h"
#include "ui/design/ReportAlert.h"
#include "ui/design/IntroView.h"
#include "ui/lens/LensList.h"
#include "ui/design/OpenPanel.h"
#include "ui/design/ProgressScreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace kelvra {
namespace {

// The root "/" has no file name, and neither does a path ending in a slash; both are shown whole
// instead of as an empty title.
QString lastComponent(const std::filesystem::path& p)
{
    const std::filesystem::path name = p.filename();
    return displayText(name.empty() ? p : name);
}

// The small indeterminate indicator of a listing under way: a quarter arc going round.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(16, 16);
        spin_.setStartValue(0.0);
        spin_.setEndValue(360.0);
        spin_.setDuration(900);
        spin_.setLoopCount(-1);
        connect(&spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            angle_ = v.toDouble();
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override
    {
        // With motion off the arc stands still at its last angle, so the indicator is still
        // visible while a listing runs.
        if (Motion::enabled())
            spin_.start();
    }
    // The animation loops without end, so it has to be stopped here or it would go on asking for
    // repaints of a hidden widget.
    void hideEvent(QHideEvent*) override { spin_.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 2 pixel inset leaves a circle 12 across and keeps the pen, which reaches 1 pixel
        // past the line, inside the 16 pixel widget.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(Theme::white(0.2), 2));
        p.drawEllipse(r);
        p.setPen(QPen(Theme::white(0.85), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from 3 o'clock. Subtracting
        // from 90 makes the arc turn clockwise: at angle 0 it starts at 12 o'clock, at angle 90 at
        // 3 o'clock.
        p.drawArc(r, int((90 - angle_) * 16), 90 * 16);
    }

private:
    QVariantAnimation spin_;
    double angle_ = 0;
};

// A crumb: a borderless text button, semibold for the shown folder.
class Crumb : public QPushButton {
public:
    Crumb(const QString& text, bool last, QWidget* parent) : QPushButton(text, parent)
    {
        setFlat(true);
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::font(13, last ? QFont::DemiBold : QFont::Normal));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        // Rounded up so that the text is not clipped. The height formula is repeated in buildMap
        // for the crumb area, so the two must change together.
        return {int(std::ceil(fm.horizontalAdvance(text()))) + 2, int(std::ceil(fm.height())) + 4};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(isDown() ? 0.6 : 1.0);
        p.setFont(font());
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

LensView::LensView(LensModel& model, ModuleID module, QWidget* parent)
    : QWidget(parent), model_(model), module_(module), reveal_([](const std::filesystem::path& p) { return Platform::revealInFileManager(p); })
{
    setObjectName(QStringLiteral("screen-") + toString(module));
    setAttribute(Qt::WA_TranslucentBackground);
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);

    // The intro shows the root and the progress screen takes the context when they are built, and
    // neither is updated afterwards. A change to either value therefore rebuilds the page, but
    // only in the phase that shows it.
    connect(&model_, &LensModel::phaseChanged, this, &LensView::showPhase);
    connect(&model_, &LensModel::rootChanged, this, [this] {
        if (model_.phase() == LensModel::Phase::idle)
            showPhase();
    });
    connect(&model_, &LensModel::contextChanged, this, [this] {
        if (model_.phase() == LensModel::Phase::scanning)
            showPhase();
    });
    connect(&model_, &LensModel::trailChanged, this, &LensView::updateCrumbs);
    connect(&model_, &LensModel::nodesChanged, this, &LensView::updateNodes);
    connect(&model_, &LensModel::loadingChanged, this, &LensView::updateLoading);
    // The alert reads the message from the model and clears it there too, so the view keeps no
    // copy that could differ.
    alert_ = new ReportAlert(this, QStringLiteral("Chưa chuyển được"), [this] { return model_.message(); },
                             [this] { model_.setMessage(std::nullopt); });
    connect(&model_, &LensModel::messageChanged, alert_, &ReportAlert::sync);
    showPhase();
}

LensView::~LensView()
{
    // Dialogs are windows of their own; none may act for a screen that is gone.
    delete panel_.data();
    delete confirmation_.data();
    delete alert_->box();
}

QString LensView::rootTitle(const std::filesystem::path& root)
{
    return root == Env::home() ? QStringLiteral("Thư mục nhà của bạn") : lastComponent(root);
}

QString LensView::crumbTitle(const std::filesystem::path& folder)
{
    return folder == Env::home() ? QStringLiteral("Thư mục nhà") : lastComponent(folder);
}

void LensView::showPhase()
{
    // These point into the old page and are cleared before anything is built. Only buildMap sets
    // them again; on the other pages null is what tells the update methods and setHovered that
    // there is no map to touch.
    crumbArea_ = nullptr;
    crumbRow_ = nullptr;
    spinner_ = nullptr;
    total_ = nullptr;
    list_ = nullptr;
    chart_ = nullptr;
    QWidget* next = nullptr;
    switch (model_.phase()) {
    case LensModel::Phase::idle: next = buildIntro(); break;
    case LensModel::Phase::scanning: next = buildProgress(); break;
    case LensModel::Phase::ready: next = buildMap(); break;
    }
    // The new page is current before the old one is taken out, so the stack does not pass through
    // an empty state. On the first call, from the constructor, page_ is null and there is nothing
    // to remove.
    pages_->addWidget(next);
    pages_->setCurrentWidget(next);
    if (page_) {
        // Later: the button that changed the phase may still be inside its click.
        pages_->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    page_ = next;
    // Off the map no entry can be under the pointer. The list and chart pointers are null by now,
    // so this only resets the stored path, and the next map starts with nothing lit, like its new
    // list and chart.
    if (model_.phase() != LensModel::Phase::ready)
        setHovered(std::nullopt);
}

QWidget* LensView::buildIntro()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    std::vector<IntroFeature> features{
        {QStringLiteral("folder.fill"), rootTitle(model_.root()),
         QStringLiteral("Nơi sẽ được quét. Chọn thư mục khác ở góc trên bên phải.")}};
    // The callback may run after the model is gone, so it holds a guarded pointer and not the
    // reference.
    QPointer<LensModel> model(&model_);
    auto* intro = new IntroView(module_, QStringLiteral("Quét"), std::move(features), [model] {
        if (model)
            detach(model->scan());   // runs on without this screen; the model applies its result
    }, page);
    // The intro and the corner widget share one grid cell. The corner is created later and so lies
    // on top; it is aligned to the top to leave the rest of the intro free for clicks.
    grid->addWidget(intro, 0, 0);
    // Over the intro, in its upper right corner.
    auto* corner = new QWidget(page);
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(20, 20, 20, 20);
    row->addStretch(1);
    auto* pick = new PillButton(QStringLiteral("Chọn thư mục…"), false, corner);
    row->addWidget(pick);
    connect(pick, &QPushButton::clicked, this, &LensView::pick);
    grid->addWidget(corner, 0, 0, Qt::AlignTop);
    return page;
}

QWidget* LensView::buildProgress()
{
    QPointer<LensModel> model(&model_);
    return new ProgressScreen(module_, QStringLiteral("Đang đo dung lượng…"), model_.context(), false,
                              [model] {
                                  if (model)
                                      model->cancel();
                              },
                              this);
}

QWidget* LensView::buildMap()
{
    auto* map = new QWidget(this);
    auto* column = new QVBoxLayout(map);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* rescan = new PillButton(QStringLiteral("Quét lại"), false, map);
    rescan->setSymbol(QStringLiteral("chevron.left"));
    // If cancel() signals a phase change, showPhase has already cleared the map's pointers and the
    // updates set off by the two setters return at once. The button itself survives its own click
    // because the old page is deleted later.
    connect(rescan, &QPushButton::clicked, this, [this] {
        model_.cancel();
        model_.setTrail({});
        model_.setNodes({});
    });
    header->addWidget(rescan);

    crumbArea_ = new QScrollArea(map);
    crumbArea_->setAccessibleName(QStringLiteral("Đường dẫn thư mục"));
    crumbArea_->setFrameShape(QFrame::NoFrame);
    // A long trail is not squeezed: the row keeps its full width, and with both scroll bars hidden
    // updateCrumbs scrolls it to the last crumb.
    crumbArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    crumbArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    crumbArea_->viewport()->setAutoFillBackground(false);
    crumbArea_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    crumbArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* crumbs = new QWidget;
    crumbs->setAttribute(Qt::WA_TranslucentBackground);
    crumbRow_ = new QHBoxLayout(crumbs);
    crumbRow_->setContentsMargins(8, 0, 8, 0);
    crumbRow_->setSpacing(6);
    // Ties the holder to the size its crumbs need. It is not resized to the scroll area, so it can
    // be wider than the visible part.
    crumbRow_->setSizeConstraint(QLayout::SetFixedSize);
    crumbArea_->setWidget(crumbs);
    // Measured in the semibold font of the last crumb, with the same 4 extra pixels as
    // Crumb::sizeHint; anything less would cut the text, as the area does not scroll by hand.
    crumbArea_->setFixedHeight(int(std::ceil(QFontMetricsF(Theme::font(13, QFont::DemiBold)).height())) + 4);   // one crumb high
    header->addWidget(crumbArea_, 1);

    spinner_ = new Spinner(map);
    spinner_->setAccessibleName(QStringLiteral("Đang đọc thư mục…"));
    header->addWidget(spinner_);
    total_ = new QLabel(map);
    total_->setObjectName(QStringLiteral("total"));
    total_->setFont(Theme::font(16, QFont::Bold));
    header->addWidget(total_);
    column->addLayout(header);

    auto* content = new QHBoxLayout;
    content->setSpacing(16);
    auto* panel = new Panel(map);
    panel->setFixedWidth(300);
    auto* inPanel = new QVBoxLayout(panel);
    inPanel->setContentsMargins(0, 0, 0, 0);
    list_ = new LensList(panel);
    list_->setAccessibleName(QStringLiteral("Các mục trong thư mục"));
    inPanel->addWidget(list_);
    content->addWidget(panel);
    chart_ = new BubbleChart(module_, map);
    chart_->setAccessibleName(QStringLiteral("Biểu đồ dung lượng"));
    content->addWidget(chart_, 1);
    column->addLayout(content, 1);

    connect(list_, &LensList::hoverChanged, this, &LensView::setHovered);
    connect(chart_, &BubbleChart::hoverChanged, this, &LensView::setHovered);
    connect(list_, &LensList::activated, this, &LensView::openNode);
    connect(chart_, &BubbleChart::activated, this, &LensView::openNode);
    // popup() returns at once, so the signal is finished while the menu is still open; the menu
    // deletes itself on closing.
    auto popup = [this](const LensNode& node, QPoint at) { menu(node)->popup(at); };
    connect(list_, &LensList::menuRequested, this, popup);
    connect(chart_, &BubbleChart::menuRequested, this, popup);

    // Changes signalled before the map existed were skipped by the update methods, so the new
    // widgets are filled from the model's present state.
    updateCrumbs();
    updateNodes();
    updateLoading();
    return map;
}

void LensView::updateCrumbs()
{
    if (!crumbRow_)
        return;
    // takeAt hands over the layout item but not its widget, so the item is deleted here and the
    // widget separately. Hiding the widget first keeps old crumbs from showing beside the new ones
    // until the event loop deletes them.
    while (QLayoutItem* item = crumbRow_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();   // the pressed crumb is still inside its click
        }
        delete item;
    }
    QWidget* holder = crumbRow_->parentWidget();
    const auto& trail = model_.trail();
    QWidget* last = nullptr;
    for (std::size_t i = 0; i < trail.size(); ++i) {
        // Chevrons stand between crumbs only: a trail of three folders gets two.
        if (i > 0) {
            auto* chevron = new QLabel(Icons::glyph(QStringLiteral("chevron.right")), holder);
            chevron->setFont(Icons::font(10));
            QPalette pal = chevron->palette();
            pal.setColor(QPalette::WindowText, Theme::white(0.5));
            chevron->setPalette(pal);
            crumbRow_->addWidget(chevron);
        }
        auto* crumb = new Crumb(crumbTitle(trail[i]), i + 1 == trail.size(), holder);
        // keep is how many folders remain: a click on the second of four crumbs has i = 1 and
        // keeps 2. A click on the last crumb removes nothing and just lists its folder again.
        connect(crumb, &QPushButton::clicked, this, [this, keep = i + 1] {
            // Shortened as a copy and handed over whole, so the model sees one change. The trail
            // must be set before load(), which takes no folder of its own.
            LensModel::Trail shorter = model_.trail();
            if (shorter.size() > keep)
                shorter.resize(keep);
            model_.setTrail(std::move(shorter));
            detach(model_.load());   // the model drops it if the user moves on first
        });
        crumbRow_->addWidget(crumb);
        last = crumb;
    }
    // ensureWidgetVisible works from the present geometry, so the holder takes its new size first.
    // An empty trail leaves last null and nothing to scroll to. The margin of 8 matches the row's
    // own, so the end of the trail is not flush with the edge.
    holder->adjustSize();
    if (last)
        crumbArea_->ensureWidgetVisible(last, 8, 0);
}

void LensView::updateNodes()
{
    // list_ stands for the whole map: total_ and chart_ are set and cleared together with it.
    if (!list_)
        return;
    const auto& nodes = model_.nodes();
    std::int64_t total = 0;
    // Sums every entry before the list and the chart shorten their copies. In a folder of 400
    // entries the total covers all 400, though the list shows 300 and the chart at most 14.
    for (const LensNode& n : nodes)
        total += n.size;
    total_->setText(byteSizeText(total));
    list_->setNodes(nodes);
    chart_->setNodes(nodes);
}

void LensView::updateLoading()
{
    if (spinner_)
        spinner_->setVisible(model_.loading());
}

void LensView::setHovered(std::optional<std::string> path)
{
    // Both widgets may report the same state, for instance a second nullopt; stopping here saves
    // passing it on to them again.
    if (hovered_ == path)
        return;
    hovered_ = std::move(path);
    if (list_)
        list_->setHovered(hovered_);
    if (chart_)
        chart_->setHovered(hovered_);
}

void LensView::openNode(const LensNode& node)
{
    detach(model_.open(node));   // files do nothing; a folder gets a crumb and is listed
}

void LensView::pick()
{
    // One panel at a time: a second click while it is open does nothing. The panel deletes itself
    // on closing, which empties panel_ and allows the next one.
    if (panel_)
        return;
    panel_ = new OpenPanel(OpenPanel::Choose::folder, QStringLiteral("Chọn"), this, model_.root());
    panel_->setAttribute(Qt::WA_DeleteOnClose);
    connect(panel_, &QDialog::accepted, this, [this, panel = panel_] {
        const auto chosen = panel ? panel->chosen() : std::vector<std::filesystem::path>{};
        // Accepting without a folder leaves the root as it was. Otherwise setRoot leads back
        // through rootChanged, and the intro is rebuilt with the new title.
        if (!chosen.empty())
            model_.setRoot(chosen.front());
    });
    panel_->open();
}

QMenu* LensView::menu(const LensNode& node)
{
    auto* m = new QMenu(this);
    m->setAttribute(Qt::WA_DeleteOnClose);
    // Both actions hold copies, the path here and the whole entry below, because the model's nodes
    // may be replaced while the menu is open.
    m->addAction(Platform::platformWording(QStringLiteral("Hiện trong Finder")), this, [this, path = node.url] {
        if (reveal_)
            reveal_(path);
    });
    m->addAction(QStringLiteral("Chuyển vào Thùng rác…"), this, [this, node] { confirmTrash(node); });
    return m;
}

void LensView::confirmTrash(const LensNode& node)
{
    // The earlier question is closed before pending_ takes the new entry, so at most one is open
    // and pending_ belongs to the latest.
    if (confirmation_)
        confirmation_->close();
    pending_ = node;
    const QString title = QStringLiteral("Chuyển “") + lastComponent(node.url) + QStringLiteral("” vào Thùng rác?");
    const QString message = byteSizeText(node.size) + QStringLiteral(". Bạn vẫn lấy lại được từ Thùng rác.");
    // The dialog's callbacks can outlive the model or this view, so both are held by guarded
    // pointers and the entry by value.
    QPointer<LensModel> model(&model_);
    QPointer<LensView> self(this);
    confirmation_ = Dialog::ask(
        this, {title, message, QStringLiteral("Chuyển vào Thùng rác")},
        [model, node] {
            if (model)
                detach(model->trash(node));   // lists the folder again, also after a failure
        },
        [self, node] {
            // Compared first, so that a late call from an earlier dialog about another entry does
            // not clear the one now being asked about.
            if (self && self->pending_ == node)
                self->pending_.reset();
        });
}

} // namespace kelvra
