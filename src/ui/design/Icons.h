#pragma once
// Symbol names (the names the catalogue and the scanners give) to icons: one table mapping
// each name to a glyph of the Material Icons font, or to our own drawing where the font has
// no fitting glyph (the filled grid, the crossed-out application tile). The logo glyph is not a symbol; the module
// icon draws it itself.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace kelvra::Icons {

// Loads the icon font into the application's font database; false when it is missing
// (icons then fall back to a drawn dot).
bool loadFont();

// The icon font at `size` logical pixels.
QFont font(qreal size);

// The glyph for a symbol name; unknown names map to a neutral circle glyph, an empty
// string only for the empty name.
QString glyph(const QString& symbol);
// True when the table names this symbol.
bool known(const QString& symbol);
// Every symbol name of the table.
QStringList symbols();
// The font file the glyphs come from, as the system's font configuration finds it; empty
// when the icon font is not installed.
QString fontFile();

// Draws the symbol centred in `rect` at `size` pixels in `color`.
void paint(QPainter& p, const QRectF& rect, const QString& symbol, qreal size, const QColor& color);
// The symbol's glyph as a filled outline, centred on `centre` (for gradient fills).
QPainterPath path(const QString& symbol, qreal size, QPointF centre);

} // namespace kelvra::Icons
