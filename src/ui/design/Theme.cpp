/*
 * Builds the colours, fonts, palettes and small widgets that screens are put together from. Most
 * functions are stateless and return a fresh value; the ensure functions change the application as
 * a whole and therefore need it to exist. The palette, the labels and the divider take their
 * whites from white(), so their dimming is expressed as opacity over whatever lies behind.
 */
#include "ui/design/Theme.h"

#include <QLabel>

#include "ui/design/Icons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

namespace kelvra::Theme {

QColor hex(const char* rgb)
{
    QColor c = QColor::fromString(QLatin1StringView(rgb));
    c.setAlphaF(1.0);
    return c;
}

QColor white(qreal opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }
QColor black(qreal opacity) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }

QColor withAlpha(QColor color, qreal opacity)
{
    // Replaces the alpha instead of multiplying it: a colour already at 0.5, asked for 0.75, comes
    // back at 0.75.
    color.setAlphaF(float(opacity));
    return color;
}

QFont font(qreal size, QFont::Weight weight)
{
    QFont f(QStringLiteral("Noto Sans"));
    // Point sizes go through the screen's logical DPI; convert so that `size` is pixels.
    qreal dpi = 96.0;
    if (auto* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    // At 96 DPI a size of 13 becomes 9.75 points; the floating-point setter keeps that fraction.
    f.setPointSizeF(size * 72.0 / dpi);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool showsFocusRing(const QWidget* widget)
{
    if (!widget || !widget->hasFocus())
        return false;
    // The walk does not stop at a window: a dialog's parentWidget() is the window it was given as
    // parent, so the property on a main window also covers its dialogs.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property("hideFocusRings").toBool())
            return false;
    return true;
}

void paintFocusRing(QPainter& p, const QPainterPath& shape)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the ring covers one pixel on either side of it. A caller
    // that wants the ring clear of its shape has to pass a larger path.
    p.setPen(QPen(QColor::fromRgbF(0.45f, 0.7f, 1.0f, 0.9f), 2));
    p.drawPath(shape);
    p.restore();
}

QPalette darkPalette()
{
    QPalette pal;
    const QColor window(0x16, 0x14, 0x22);
    const QColor base(0x20, 0x1d, 0x30);
    // The disabled group is filled in separately below, because its text and highlight are dimmer.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Window, window);
        pal.setColor(group, QPalette::WindowText, Qt::white);
        pal.setColor(group, QPalette::Base, base);
        pal.setColor(group, QPalette::AlternateBase, window);
        pal.setColor(group, QPalette::Text, Qt::white);
        pal.setColor(group, QPalette::Button, base);
        pal.setColor(group, QPalette::ButtonText, Qt::white);
        pal.setColor(group, QPalette::Highlight, QColor(0x3B, 0x74, 0xDB));
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::ToolTipBase, base);
        pal.setColor(group, QPalette::ToolTipText, Qt::white);
        pal.setColor(group, QPalette::PlaceholderText, white(0.5));
        pal.setColor(group, QPalette::Link, QColor(0x7F, 0xB2, 0xFF));
    }
    // Bevels and separators are drawn from these.
    pal.setColor(QPalette::Light, QColor(0x3a, 0x36, 0x52));
    // Without a group argument the colour goes to all groups, the disabled one included.
    pal.setColor(QPalette::Midlight, QColor(0x2c, 0x29, 0x40));
    pal.setColor(QPalette::Mid, QColor(0x2c, 0x29, 0x40));
    pal.setColor(QPalette::Dark, QColor(0x0e, 0x0d, 0x16));
    pal.setColor(QPalette::Shadow, QColor(0x08, 0x07, 0x0c));
    pal.setColor(QPalette::Disabled, QPalette::Window, window);
    pal.setColor(QPalette::Disabled, QPalette::Base, base);
    pal.setColor(QPalette::Disabled, QPalette::Button, base);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, white(0.38));
    pal.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x3a, 0x36, 0x52));
    pal.setColor(QPalette::Disabled, QPalette::HighlightedText, white(0.6));
    return pal;
}

void ensureDarkMenus()
{
    // Menus are windows of their own and do not inherit the main window's palette.
    QApplication::setPalette(darkPalette(), "QMenu");
}

void ensureFonts()
{
    // Only the first call sets the font, so a later call does not overwrite an application font
    // chosen in between.
    static bool done = false;
    if (done)
        return;
    done = true;
    QApplication::setFont(font(13));
}

// The explicit launch policy forces a thread. The default policy may defer the work until someone
// waits for it, which here would be the destructor, and nothing would run in parallel.
FontDiscovery::FontDiscovery()
    : done_(std::async(std::launch::async, [] {
          // Both are safe from any thread: the font database locks itself, the icon font's
          // file is looked up once. The database first: the first text waits for it.
          QFontDatabase::families();
          Icons::fontFile();
      }))
{
}

FontDiscovery::~FontDiscovery()
{
    // wait() blocks but does not rethrow, so an exception stored by the worker does not leave the
    // destructor.
    done_.wait();
}

QString scrollBarStyle()
{
    // Giving the line buttons no height removes the arrows; the minimum height keeps the handle
    // large enough to grab in a very long list.
    return QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,0.28); border-radius: 4px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}

QLabel* plainLabel(const QString& text, const QFont& font, qreal opacity, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // By default QLabel guesses the format from the text, and a string that looks like markup
    // would be rendered as such.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    if (opacity < 1) {
        // Starting from the label's own palette changes this one role only. Once set, the role no
        // longer follows the parent's text colour.
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, white(opacity));
        l->setPalette(pal);
    }
    return l;
}

namespace {

class Divider : public QWidget {
public:
    // Only the height is fixed; the width is left to the layout.
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), white(0.15));
    }
};

} // namespace

QWidget* divider(QWidget* parent) { return new Divider(parent); }

} // namespace kelvra::Theme
