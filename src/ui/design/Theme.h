#pragma once
// Colours and fonts every screen shares. Sizes are logical pixels; the one font family is
// Noto Sans (it covers Vietnamese). The icon font is loaded when first drawn.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <future>

class QLabel;
class QPainter;
class QPainterPath;
class QWidget;

namespace kelvra::Theme {

// An opaque sRGB colour from "#RRGGBB".
QColor hex(const char* rgb);
// White or black at the given opacity (0..1).
QColor white(qreal opacity);
QColor black(qreal opacity);
// The colour at a different opacity.
QColor withAlpha(QColor color, qreal opacity);

// Noto Sans at a size in logical pixels (fractional sizes kept) and a weight.
QFont font(qreal size, QFont::Weight weight = QFont::Normal);

// A label that shows `text` as plain text in `font`, white at `opacity`; at 1 it keeps the
// surroundings' text colour. The caller's layout or `parent` owns it.
QLabel* plainLabel(const QString& text, const QFont& font, qreal opacity, QWidget* parent);

// A one-pixel line in white at 0.15 that separates parts of a panel; `parent` owns it.
QWidget* divider(QWidget* parent);

// Keyboard-focus rings: a widget shows one while it has focus, unless it or one of its
// parents carries the property "hideFocusRings" (set by the main window in clean test runs).
bool showsFocusRing(const QWidget* widget);
void paintFocusRing(QPainter& p, const QPainterPath& shape);

// A thin light scroll bar for lists on the dark backdrops (a style sheet for QScrollBar).
QString scrollBarStyle();

// The palette of the always-dark windows: the main window, and every menu (menu bar, tray
// and context menus), which would otherwise pop up in the desktop's light colours.
QPalette darkPalette();
// Makes every QMenu of the application use darkPalette(). Safe to call again.
void ensureDarkMenus();

// Makes Noto Sans the application font. Safe to call again; the QApplication must exist.
void ensureFonts();

// Finds the installed fonts (the system's font list behind the font database, the icon
// font's file) on a worker thread while the first window is built, so the first frame does
// not wait for all of it. Start-up only: made after the QApplication, before the windows;
// waits for the worker when it goes, so it must go before the QApplication.
class FontDiscovery {
public:
    FontDiscovery();
    ~FontDiscovery();
    FontDiscovery(const FontDiscovery&) = delete;
    FontDiscovery& operator=(const FontDiscovery&) = delete;

private:
    std::future<void> done_;
};

} // namespace kelvra::Theme
