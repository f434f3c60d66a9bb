/*
 * Turns text into escaped markup before it reaches QToolTip; show() and showRowTip() both pass
 * through plain().
 */
#include "ui/design/ToolTip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QModelIndex>
#include <QTextDocument>
#include <QToolTip>

namespace kelvra::ToolTip {

QString plain(const QString& text)
{
    // Escaped inside a paragraph: rich text whose only content is the text itself.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void show(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& rect)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, plain(text), widget, rect);
}

bool showRowTip(QHelpEvent* event, QAbstractItemView* view, const QModelIndex& index, const QRect& rowRect)
{
    if (!event || event->type() != QEvent::ToolTip)
        return false;
    // A row without a tooltip gives an empty string, which makes show() hide a tip left over from
    // another row. Without a view the tip has no widget to belong to.
    show(event->globalPos(), index.data(Qt::ToolTipRole).toString(), view ? view->viewport() : nullptr, rowRect);
    return true;
}

} // namespace kelvra::ToolTip
