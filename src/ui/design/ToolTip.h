#pragma once
// Tooltips for text that comes from outside (paths, names, versions, program output). Qt
// takes any tooltip that looks like markup as rich text and loads what its tags point at,
// so such a text is never handed to Qt as it is: it goes through here and shows as written.

#include <QString>

class QAbstractItemView;
class QHelpEvent;
class QModelIndex;
class QPoint;
class QRect;
class QWidget;

namespace kelvra::ToolTip {

// `text` as tooltip markup that shows exactly `text` (line breaks kept); empty stays empty,
// which means no tooltip. For QWidget::setToolTip.
QString plain(const QString& text);

// Shows `text` as written at `globalPos`, over `rect` of `widget` (the whole widget when
// empty); an empty text hides the tooltip.
void show(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& rect);

// A delegate's helpEvent for rows whose tooltip is their Qt::ToolTipRole: shows it as
// written (or hides the tooltip when the row has none). True when the event was a tooltip.
bool showRowTip(QHelpEvent* event, QAbstractItemView* view, const QModelIndex& index, const QRect& rowRect);

} // namespace kelvra::ToolTip
