/*
 * Lays out one row: a symbol box of fixed width, a column with title and description that takes
 * the spare width, and an optional trailing widget. The description wraps, so the header's height
 * depends on its width; the size policy and heightForWidth() pass that dependency on to the
 * surrounding layout. The texts are set once in the constructor, and afterwards only the
 * description's colour is refreshed, on palette changes.
 */
#include "ui/design/ToolHeader.h"

#include "platform/Wording.h"
#include "ui/design/Icons.h"
#include "ui/design/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra {

namespace {

constexpr qreal kSymbolSize = 26;

// Holds the module only; symbol and accent colour are looked up again at each paint.
class SymbolBox : public QWidget {
public:
    SymbolBox(ModuleID module, QWidget* parent) : QWidget(parent), module_(module)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(ToolHeader::kSymbolBox, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Icons::paint(p, rect(), symbol(module_), kSymbolSize, accent(module_));
    }

private:
    ModuleID module_;
};

} // namespace

ToolHeader::ToolHeader(ModuleID module, QWidget* trailing, QWidget* parent)
    : QWidget(parent),
      module_(module),
      symbol_(new SymbolBox(module, this)),
      title_(new QLabel(Platform::platformWording(title(module)), this)),
      blurb_(new QLabel(Platform::platformWording(blurb(module)), this)),
      trailing_(trailing)
{
    setObjectName(QStringLiteral("toolHeader"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    title_->setObjectName(QStringLiteral("title"));
    title_->setFont(Theme::font(22, QFont::Bold));
    title_->setTextFormat(Qt::PlainText);
    blurb_->setObjectName(QStringLiteral("blurb"));
    blurb_->setFont(Theme::font(13));
    blurb_->setTextFormat(Qt::PlainText);
    blurb_->setWordWrap(true);   // no line limit: a long description wraps
    applyBlurbColour();

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(blurb_);

    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);   // takes the flexible space; its texts stay leading-aligned
    if (trailing_) {
        // From here the header deletes the widget; a caller must not keep it alive or free it by
        // other means.
        trailing_->setParent(this);
        trailing_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(trailing_, 0, Qt::AlignVCenter);
    }
    // With a vertical policy of Maximum the header may shrink but does not grow past its size
    // hint, so spare height goes to the rest of the screen. Without the height-for-width flag a
    // parent layout would not allow for the extra lines of a wrapped description.
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Maximum);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

int ToolHeader::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void ToolHeader::changeEvent(QEvent* event)
{
    // The description follows the surrounding text colour, dimmed.
    if (event->type() == QEvent::PaletteChange)
        applyBlurbColour();
    QWidget::changeEvent(event);
}

void ToolHeader::applyBlurbColour()
{
    QPalette pal = blurb_->palette();
    // The colour is read from the header, not from the label: the label's own role was set here
    // before and would keep the old colour after a palette change.
    pal.setColor(QPalette::WindowText, Theme::withAlpha(palette().color(QPalette::WindowText), 0.75));
    // This sends a palette change to the label, not to the header, so changeEvent() does not call
    // itself.
    blurb_->setPalette(pal);
}

} // namespace kelvra
