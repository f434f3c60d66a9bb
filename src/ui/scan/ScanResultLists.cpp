/*
 * Shows scan results as two linked lists: categories with their totals, and the items of the
 * chosen category. Each list is a RowList with an adapter that takes its rows from the ScanModel
 * and a delegate that paints them and names the clickable spots. Ticks are not stored in the rows:
 * a click goes through the delegate's activated signal to the adapter's toggle and on to the
 * model, whose selectedChanged then repaints. Picking a category is separate: CategoryList emits
 * focusChosen, and the owner answers with setCurrent here and setCategory on the ItemPanel.
 */
#include "ui/scan/ScanResultLists.h"

#include "engine/FS.h"
#include "models/ByteSize.h"
#include "models/ModuleID.h"
#include "models/ScanModel.h"
#include "platform/Desktop.h"
#include "platform/Wording.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/CheckBox.h"
#include "ui/design/Formats.h"
#include "ui/design/Icons.h"
#include "ui/design/Theme.h"
#include "ui/design/ToolTip.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kelvra {
namespace {

constexpr int kCategoryWidth = 270;
constexpr int kCategoryRow = 8 + 36 + 8;   // padding, two lines, padding
constexpr int kCategoryGap = 4;
constexpr int kItemRow = 6 + 36 + 6;
constexpr int kSizeWidth = 78;

// One action shared by all panels in the process, created on first use. The reference lets
// setRevealAction replace it, and ItemPanel::reveal reads it anew on each call.
ItemPanel::RevealFn& revealAction()
{
    static ItemPanel::RevealFn reveal = [](const std::vector<std::filesystem::path>& paths) {
        return Platform::revealInFileManager(paths);
    };
    return reveal;
}

QString itemTip(const ScanItem& item)
{
    return item.paths.empty() ? item.name : displayText(item.paths.front());
}

// Cutting in the middle, the default, keeps both the start of a file name and its ending. Sizes
// and dates pass ElideNone and are drawn whole. The painter's font and pen stay changed, so
// callers save and restore around it.
void drawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, Qt::TextElideMode elide = Qt::ElideMiddle)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, int(align), QFontMetricsF(font).elidedText(text, elide, r.width()));
}

// Category rows: check box, accent symbol, title and "<n> mục · <size>", on a highlight
// card when the row is the focused one.
class CategoryDelegate : public RowDelegate {
public:
    CategoryDelegate(CategoryList* list, QColor accent) : RowDelegate(list), list_(list), accent_(std::move(accent)) {}

    // The clickable square, shared with CategoryList::checkRect so that toggling and focusing
    // split the row the same way. For a row at (0, 0) it starts at x 8 and y 8 + 18 - 12 = 14 and
    // is 25 wide and high, which leaves about 4 on each side of the 17 wide box painted at (12,
    // 17.5).
    static QRect checkBoxIn(const QRect& row) { return {row.left() + 8, row.top() + 8 + (kCategoryRow - 16) / 2 - 12, 25, 25}; }

    // Only the check box is a spot; a click on the rest of the row is left to
    // CategoryList::mouseReleaseEvent.
    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        return {{0, checkBoxIn(rect), true, {}, index.data(Qt::AccessibleTextRole).toString(), Kind::checkBox,
                 CheckState(index.data(CheckRole).toInt())}};
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {kCategoryWidth, kCategoryRow + kCategoryGap};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(option.rect).adjusted(0, 0, 0, -kCategoryGap);
        // The highlight follows the list's own id and not Qt's selection state, so
        // CategoryList::setCurrent has to ask for a repaint itself.
        if (index.data(IdRole).toString() == list_->current()) {
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::white(0.16));
            p->drawRoundedRect(card, 10, 10);
        }
        const QRectF inner = card.adjusted(8, 8, -8, -8);
        CheckBox::paint(*p, QRectF(inner.left() + 4, inner.center().y() - 8.5, 17, 17),
                        CheckState(index.data(CheckRole).toInt()));
        const QRectF symbol(inner.left() + 25 + 8, inner.top(), 22, inner.height());
        Icons::paint(*p, symbol, index.data(SymbolRole).toString(), 15, accent_);
        const qreal textLeft = symbol.right() + 10;
        const QRectF text(textLeft, inner.top(), inner.right() - textLeft, inner.height());
        drawText(*p, QRectF(text.left(), text.top(), text.width(), 19), index.data(Qt::DisplayRole).toString(),
                 Theme::font(13, QFont::Medium), Qt::white);
        drawText(*p, QRectF(text.left(), text.top() + 20, text.width(), 16), index.data(DetailRole).toString(),
                 Theme::font(12), Theme::white(0.7));
        p->restore();
    }

private:
    const CategoryList* list_;
    QColor accent_;
};

// Item rows: check box, file icon, name over detail, date and a right-aligned size.
class ItemDelegate : public RowDelegate {
public:
    using RowDelegate::RowDelegate;

    // A click anywhere on the row toggles the item.
    std::vector<Spot> spots(const QRect& rect, const QModelIndex& index) const override
    {
        return {{0, rect, true, {}, index.data(Qt::AccessibleTextRole).toString(), Kind::checkBox,
                 CheckState(index.data(CheckRole).toInt())}};
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, kItemRow}; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast is unchecked: this delegate works only on a view whose model is a
        // ScanItemListModel itself, not a proxy in front of one.
        const auto* model = static_cast<const ScanItemListModel*>(index.model());
        const ScanItem& item = model->item(index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver) {
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::white(0.05));
            p->drawRect(option.rect);
        }
        const QRectF row = QRectF(option.rect).adjusted(12, 6, -12, -6);
        qreal x = row.left();
        const qreal mid = row.center().y();
        CheckBox::paint(*p, QRectF(x + 4, mid - 8.5, 17, 17), CheckState(index.data(CheckRole).toInt()));
        x += 25 + 10;
        paintFileIcon(*p, QRect(int(x), int(mid - 13), 26, 26),
                      item.paths.empty() ? std::filesystem::path(item.name.toStdString()) : item.paths.front());
        x += 26 + 10;

        const QRectF size(row.right() - kSizeWidth, row.top(), kSizeWidth, row.height());
        const QFont sizeFont = Theme::font(13, QFont::Medium);
        drawText(*p, size, byteSizeText(item.size), sizeFont, Qt::white, Qt::AlignRight | Qt::AlignVCenter, Qt::ElideNone);
        qreal right = size.left();
        if (item.date) {
            const QString date = shortDate(*item.date);
            const QFont dateFont = Theme::font(12);
            const qreal w = QFontMetricsF(dateFont).horizontalAdvance(date);
            right -= w;
            drawText(*p, QRectF(right, row.top(), w + 1, row.height()), date, dateFont, Theme::white(0.65),
                     Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
        }
        right -= 8;
        // On a row 500 wide the size starts at 410, a date 60 wide moves the edge to 350 and the
        // gap to 342, so the text runs from 83 to 342. Without a date it reaches 402. The maximum
        // keeps the width from going negative in a very narrow panel.
        const QRectF text(x, row.top(), std::max<qreal>(0, right - x), row.height());
        drawText(*p, QRectF(text.left(), text.top(), text.width(), 19), item.name, Theme::font(13), Qt::white);
        drawText(*p, QRectF(text.left(), text.top() + 20, text.width(), 16), item.detail, Theme::font(11.5),
                 Theme::white(0.65));
        p->restore();
    }
};

// Thousands of items cost only the rows in view: every row has the same height.
void styleList(RowList* view)
{
    // The view may then measure one row and use its size for the rest, so a delegate used here
    // must return the same sizeHint for every index.
    view->setUniformItemSizes(true);
    view->verticalScrollBar()->setSingleStep(24);
}

} // namespace

// ---- Adapters

ScanCategoryListModel::ScanCategoryListModel(ScanModel& model, QObject* parent)
    : ListAdapter(
          [m = QPointer<ScanModel>(&model)](const ScanCategory& c, int role) -> QVariant {
              // Runs for each role query and may do so after the scan model has gone, hence the
              // QPointer: without the model the check state reads as off.
              switch (role) {
              case Qt::DisplayRole:
              case Qt::ToolTipRole:
                  return c.title;
              case IdRole:
                  return c.id;
              case DetailRole: {
                  std::int64_t total = 0;
                  for (const auto& i : c.items)
                      total += i.size;
                  return QStringLiteral("%1 mục · %2").arg(c.items.size()).arg(byteSizeText(total));
              }
              case SymbolRole:
                  return c.symbol;
              case CheckRole:
                  return int(m ? m->state(c) : CheckState::off);
              case Qt::AccessibleTextRole:
                  return QStringLiteral("Chọn ") + c.title;
              case Qt::AccessibleDescriptionRole:
                  return CheckBox::valueText(m ? m->state(c) : CheckState::off);
              default:
                  return {};
              }
          },
          parent),
      model_(&model)
{
    follow(&model, [&model] { return model.categories(); }, &ScanModel::categoriesChanged);
    // A changed selection alters no row, only what CheckRole answers, so repainting is enough.
    repaintOn(&model, &ScanModel::selectedChanged);
}

void ScanCategoryListModel::toggle(int row)
{
    if (model_ && row >= 0 && row < rowCount())
        model_->toggle(this->row(row));
}

int ScanCategoryListModel::rowOf(const QString& id) const
{
    const auto& all = rows();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id)
            return int(i);
    return -1;
}

ScanItemListModel::ScanItemListModel(ScanModel& model, QObject* parent)
    : ListAdapter(
          [m = QPointer<ScanModel>(&model)](const ScanItem& i, int role) -> QVariant {
              switch (role) {
              case Qt::DisplayRole:
                  return i.name;
              case Qt::ToolTipRole:
                  return itemTip(i);
              case IdRole:
                  return i.id();
              case DetailRole:
                  return i.detail;
              case SizeTextRole:
                  return byteSizeText(i.size);
              case DateTextRole:
                  return i.date ? shortDate(*i.date) : QString();
              case CheckRole:
                  // Looked up by id and not by row, so a tick stays with its item when the rows
                  // are sorted anew.
                  return int(m && m->selected().contains(i.id()) ? CheckState::on : CheckState::off);
              case Qt::AccessibleTextRole:
                  return QStringLiteral("Chọn ") + i.name;
              default:
                  return {};
              }
          },
          parent),
      model_(&model)
{
    connect(&model, &ScanModel::categoriesChanged, this, &ScanItemListModel::rebuild);
    connect(&model, &ScanModel::sortChanged, this, &ScanItemListModel::rebuild);
    repaintOn(&model, &ScanModel::selectedChanged);
}

// Unlike the screen's current(), this has no fallback: if the id is gone the result is null and
// the list goes empty. A non-null result also means that model_ is alive, which rebuild and toggle
// rely on.
const ScanCategory* ScanItemListModel::current() const
{
    if (!model_)
        return nullptr;
    for (const auto& c : model_->categories())
        if (c.id == category_)
            return &c;
    return nullptr;
}

void ScanItemListModel::setCategory(const QString& id)
{
    // For the same category with rows there is nothing to do, as the connected signals keep them
    // up to date. An empty list is rebuilt even for the same id.
    if (id == category_ && rowCount() > 0)
        return;
    category_ = id;
    rebuild();
}

void ScanItemListModel::rebuild()
{
    const ScanCategory* c = current();
    // The rows are a sorted copy, so a row number is a place in this order and not in the
    // category's own items.
    setRows(c ? model_->sorted(c->items) : std::vector<ScanItem>{});
}

void ScanItemListModel::toggle(int row)
{
    const ScanCategory* c = current();
    if (!c || row < 0 || row >= rowCount())
        return;
    model_->toggle(this->row(row), *c);
}

// ---- Category list

CategoryList::CategoryList(ScanModel& model, QWidget* parent)
    : RowList(parent), model_(new ScanCategoryListModel(model, this))
{
    setObjectName(QStringLiteral("categories"));
    styleList(this);
    setModel(model_);
    auto* delegate = new CategoryDelegate(this, accent(model.module()));
    setItemDelegate(delegate);
    connect(delegate, &RowDelegate::activated, this, [this](const QModelIndex& index, int) { model_->toggle(index.row()); });
    setFixedWidth(kCategoryWidth);
}

// Emits no focusChosen, so the owner can call it in answer to that signal without a loop. An id
// without a row is still stored, and then no row is highlighted. Moving Qt's current index as well
// makes the arrow keys start from the shown category.
void CategoryList::setCurrent(const QString& id)
{
    if (id == current_)
        return;
    current_ = id;
    const int row = model_->rowOf(id);
    if (row >= 0)
        setCurrentIndex(model_->index(row));
    viewport()->update();
}

QRect CategoryList::checkRect(int row) const
{
    return CategoryDelegate::checkBoxIn(visualRect(model_->index(row)));
}

// Splits a click: the check box toggles, the rest of the row picks the category. In the first row,
// unscrolled, (20, 26) lies in the square from 8 to 32 across and 14 to 38 down and only toggles,
// while (100, 26) emits focusChosen.
void CategoryList::mouseReleaseEvent(QMouseEvent* e)
{
    const QModelIndex index = indexAt(e->position().toPoint());
    const bool chosen = e->button() == Qt::LeftButton && index.isValid()
                        && !checkRect(index.row()).contains(e->position().toPoint());
    // Read before the base call, since that call can toggle and set off changes to the rows, after
    // which the index may no longer hold.
    const QString id = chosen ? index.data(IdRole).toString() : QString();
    RowList::mouseReleaseEvent(e);   // the check box toggles through the delegate
    if (chosen)
        Q_EMIT focusChosen(id);
}

// The base class moves the current index. Comparing it before and after means that a key that
// moves nothing, such as Down on the last row, emits nothing.
void CategoryList::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex before = currentIndex();
    RowList::keyPressEvent(e);
    // The keyboard's row is the category the panel shows.
    if (currentIndex().isValid() && currentIndex() != before)
        Q_EMIT focusChosen(currentIndex().data(IdRole).toString());
}

// ---- Item panel

void ItemPanel::setRevealAction(RevealFn reveal)
{
    // An empty function puts the default back, so the shared action is not left without a target.
    revealAction() = reveal ? std::move(reveal) : [](const std::vector<std::filesystem::path>& paths) {
        return Platform::revealInFileManager(paths);
    };
}

QString ItemPanel::revealText() { return Platform::platformWording(QStringLiteral("Hiện trong Finder")); }

namespace {
// One line that keeps its end visible with an ellipsis when the panel is narrower than the
// text (a duplicate's title is its file name), instead of widening the panel.
class OneLineLabel : public QLabel {
public:
    explicit OneLineLabel(QWidget* parent) : QLabel(parent)
    {
        // Plain text keeps a file name that looks like markup from being rendered as such.
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setFullText(const QString& text)
    {
        full_ = text;
        setAccessibleName(text);   // read whole, not as cut
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        elide();
    }

private:
    void elide()
    {
        // Cut from full_ and not from text(), which may already be shortened, so the label regains
        // its ending when it grows.
        const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()));
        // Setting the text asks for a new layout, which can resize the label and lead back here;
        // the comparison ends that round.
        if (shown != text())
            setText(shown);
        setToolTip(shown == full_ ? QString() : ToolTip::plain(full_));
    }
    QString full_;
};

} // namespace

ItemPanel::ItemPanel(ScanModel& model, QWidget* parent)
    : Panel(parent), model_(new ScanItemListModel(model, this)), title_(new OneLineLabel(this)), detail_(new QLabel(this))
{
    setObjectName(QStringLiteral("items"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(3);
    title_->setObjectName(QStringLiteral("category-title"));
    title_->setFont(Theme::font(17, QFont::DemiBold));
    header->addWidget(title_);
    detail_->setObjectName(QStringLiteral("category-detail"));
    detail_->setTextFormat(Qt::PlainText);
    detail_->setFont(Theme::font(12));
    detail_->setWordWrap(true);
    QPalette pal = detail_->palette();
    pal.setColor(QPalette::WindowText, Theme::white(0.7));
    detail_->setPalette(pal);
    header->addWidget(detail_);
    column->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.15); border: none;"));
    column->addWidget(divider);

    view_ = new RowList(this);
    view_->setVerticalPadding(6, 6);
    view_->setObjectName(QStringLiteral("item-list"));
    styleList(view_);
    view_->setModel(model_);
    auto* delegate = new ItemDelegate(view_);
    view_->setItemDelegate(delegate);
    connect(delegate, &RowDelegate::activated, this, [this](const QModelIndex& index, int) { model_->toggle(index.row()); });
    // This policy makes the view emit customContextMenuRequested. For a scroll area the position
    // is in viewport coordinates, which indexAt expects and the popup below maps from.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = view_->indexAt(pos);
        if (!index.isValid())
            return;
        // popup() returns at once, so the action can fire later: self covers a deleted panel, and
        // reveal() tests the row against the list as it is then.
        QPointer<ItemPanel> self(this);
        const int row = index.row();
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(revealText(), this, [self, row] {
            if (self)
                self->reveal(row);
        });
        menu->popup(view_->viewport()->mapToGlobal(pos));
    });
    column->addWidget(view_, 1);
}

void ItemPanel::setCategory(const ScanCategory& category)
{
    // The constructor creates title_ as a OneLineLabel; the cast relies on that.
    static_cast<OneLineLabel*>(title_)->setFullText(category.title);
    detail_->setText(category.detail);
    detail_->setVisible(!category.detail.isEmpty());
    // Must come before setCategory below, which overwrites the id compared here. A repeat call for
    // the same category does not jump to the top.
    if (model_->category() != category.id)
        view_->scrollToTop();
    model_->setCategory(category.id);
}

void ItemPanel::reveal(int row) const
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const ScanItem& item = model_->item(row);
    if (!item.paths.empty())
        revealAction()(item.paths);   // every location, selected in one file manager call
}

} // namespace kelvra
