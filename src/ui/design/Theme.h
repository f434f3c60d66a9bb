#pragma once
// Colours and fonts every screen shares. Sizes are logical pixels; the one font family is
// Noto Sans (it covers Vietnamese). ensureFonts() loads the icon font once per process.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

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

// Registers the icon font (once) and makes Noto Sans the application font. Safe to call
// again; the QApplication must exist.
void ensureFonts();

} // namespace kelvra::Theme
