/*
 * Lets a widget be switched in and out of the accessibility tree through a dynamic property.
 * setHiddenFromReaders() sets the property and, on first use, installs a factory that gives marked
 * widgets an Iface; Iface reads the property anew on each query, so a switch needs no new
 * interface.
 */
#include "ui/design/HiddenFromReaders.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace kelvra {

namespace {

constexpr char kProperty[] = "kelvraHiddenFromReaders";

// A property that was never set reads as false, so an unmarked widget counts as shown.
bool hidden(const QWidget* w) { return w->property(kProperty).toBool(); }

// While hidden: invisible, without name or children; otherwise a plain widget's element.
class Iface : public QAccessibleWidget {
public:
    explicit Iface(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (hidden(widget())) {
            s.invisible = true;
            s.focusable = false;
        }
        return s;
    }
    QString text(QAccessible::Text t) const override { return hidden(widget()) ? QString() : QAccessibleWidget::text(t); }
    int childCount() const override { return hidden(widget()) ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        return hidden(widget()) ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // -1 agrees with childCount() and child(): a reader must not find an index for a child the
        // parent denies.
        return hidden(widget()) ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return hidden(widget()) ? nullptr : QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override
    {
        return hidden(widget()) ? nullptr : QAccessibleWidget::focusChild();
    }
};

} // namespace

void setHiddenFromReaders(QWidget* widget, bool hide)
{
    // A static initialiser runs once, so repeated calls don't stack up factories.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            // Tests that the property exists, not that it is true: a widget first marked as shown
            // also gets an Iface and can be hidden later. For others, null lets Qt try its other
            // factories.
            if (object && object->isWidgetType() && object->property(kProperty).isValid())
                return new Iface(static_cast<QWidget*>(object));
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
    const QVariant before = widget->property(kProperty);
    widget->setProperty(kProperty, hide);
    // The first call only marks the widget and sends nothing. After that an event goes out only on
    // a real change, and after the property is set, so a reader asking back gets the new answer.
    if (before.isValid() && before.toBool() != hide) {
        QAccessibleEvent event(widget, hide ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace kelvra
