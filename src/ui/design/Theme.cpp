#include "ui/design/Theme.h"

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
    f.setPointSizeF(size * 72.0 / dpi);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool showsFocusRing(const QWidget* widget)
{
    if (!widget || !widget->hasFocus())
        return false;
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
    p.setPen(QPen(QColor::fromRgbF(0.45f, 0.7f, 1.0f, 0.9f), 2));
    p.drawPath(shape);
    p.restore();
}

void ensureFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Icons::loadFont();
    QApplication::setFont(font(13));
}

QString scrollBarStyle()
{
    return QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,0.28); border-radius: 4px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}

} // namespace kelvra::Theme
