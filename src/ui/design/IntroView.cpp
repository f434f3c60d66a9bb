/*
 * Builds a module's opening screen: title, blurb and feature rows on the left, a picture on the
 * right, and the round action button below. Everything is put together once in the constructor
 * from the module and the given features; afterwards the button only passes its click to the
 * caller's action.
 */
#include "ui/design/IntroView.h"

#include "ui/design/Buttons.h"
#include "ui/design/Icons.h"
#include "ui/design/Logo.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra {
namespace {

constexpr int kColumn = 380;

// A symbol of the icon font in a fixed-width frame, aligned to the top of its row.
class SymbolLabel : public QWidget {
public:
    SymbolLabel(QString symbol, qreal size, QColor color, int width, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), size_(size), color_(std::move(color))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The frame is taller than the symbol: size 18 gives int(25.2) = 25 pixels.
        setFixedSize(width, int(size * 1.4));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Icons::paint(p, rect(), symbol_, size_, color_);
    }

private:
    QString symbol_;
    qreal size_;
    QColor color_;
};

// A wrapping label for the text column. At opacity 1 the label keeps its inherited palette; below
// that only the text colour is replaced.
QLabel* textLabel(const QString& text, const QFont& font, qreal opacity, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // QLabel guesses the format by default and would render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    if (opacity < 1) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Theme::white(opacity));
        label->setPalette(pal);
    }
    return label;
}

} // namespace

// The button is a child of this widget from the start, but gets its place only when it is added at
// the end of the column.
IntroView::IntroView(ModuleID module, const QString& button, std::vector<IntroFeature> features,
                     std::function<void()> action, QWidget* parent)
    : QWidget(parent), module_(module), features_(std::move(features)),
      button_(new OrbButton(button, accent(module), this))
{
    setObjectName(QStringLiteral("intro-") + toString(module));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 0, 36, 28);
    column->setSpacing(0);
    column->addStretch(1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);

    auto* text = new QWidget(this);
    // Equal maximum and minimum fix the column at 380, so wrapped lines break at the same place
    // whatever the window's width.
    text->setMaximumWidth(kColumn);
    text->setMinimumWidth(kColumn);
    auto* textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(22);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(10);
    auto* titleLabel = textLabel(title(module), Theme::font(36, QFont::Bold), 1, text);
    titleLabel->setObjectName(QStringLiteral("title"));
    heading->addWidget(titleLabel);
    auto* blurbLabel = textLabel(blurb(module), Theme::font(16), 0.85, text);
    blurbLabel->setObjectName(QStringLiteral("blurb"));
    heading->addWidget(blurbLabel);
    textColumn->addLayout(heading);

    // Goes through the member, because the `features` parameter was already moved from in the
    // initialiser list.
    for (const IntroFeature& f : features_) {
        auto* featureRow = new QHBoxLayout;
        featureRow->setSpacing(14);
        // The symbol frame is 26 wide for each feature, so the texts line up; with the spacing of
        // 14 they get 380 - 26 - 14 = 340 pixels. Top alignment keeps the symbol beside the title
        // when the detail wraps.
        featureRow->addWidget(new SymbolLabel(f.symbol, 18, accent(module), 26, text), 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto* featureTitle = textLabel(f.title, Theme::font(14, QFont::DemiBold), 1, text);
        featureTitle->setObjectName(QStringLiteral("feature-title"));
        lines->addWidget(featureTitle);
        auto* featureDetail = textLabel(f.detail, Theme::font(13), 0.75, text);
        featureDetail->setObjectName(QStringLiteral("feature-detail"));
        lines->addWidget(featureDetail);
        featureRow->addLayout(lines, 1);
        textColumn->addLayout(featureRow);
    }
    row->addWidget(text, 0, Qt::AlignVCenter);

    // The picture's glow margin is transparent: it stands in for part of the gap.
    QWidget* picture = nullptr;
    if (module == ModuleID::smart) {
        picture = new AssemblingLogo(260, this);
        picture->setContentsMargins(10, 0, 0, 0);
    } else {
        picture = new Emblem(module, 230, this);
    }
    picture->setObjectName(QStringLiteral("picture"));
    row->addWidget(picture, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Must use the same picture sizes as above, 260 and 230. With a margin share of 0.1, for
    // example, the logo would bring 26 and leave a spacing of 56 - 26 = 30; a glow wider than 56
    // gives 0 instead of a negative spacing.
    const int glow = module == ModuleID::smart ? int(260 * LogoMark::kMargin) : int(230 * Emblem::kMargin);
    row->setSpacing(std::max(0, 56 - glow));

    column->addLayout(row);
    column->addStretch(1);
    column->addWidget(button_, 0, Qt::AlignHCenter);

    // An empty action leaves the button visible but unconnected, since calling an empty
    // std::function throws.
    if (action)
        connect(button_, &OrbButton::clicked, this, [action = std::move(action)] { action(); });
}

} // namespace kelvra
