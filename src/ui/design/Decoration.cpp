/*
 * Marks widgets with a dynamic property and installs one factory that gives marked widgets an
 * interface reporting them as invisible and empty. The factory runs when Qt first asks for a
 * widget's interface, so the mark must be set by then.
 */
#include "ui/design/Decoration.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace kelvra::Decoration {

namespace {

constexpr char kProperty[] = "kelvraDecoration";

// An element no reader lists: invisible, without name or children.
class Hidden : public QAccessibleWidget {
public:
    explicit Hidden(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

} // namespace

void hideFromReaders(QWidget* widget)
{
    static const bool installed = [] {
        // Goes by the property and ignores the class name, so it serves widgets of any class. Null
        // for the others lets Qt go on to its remaining factories.
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (object && object->isWidgetType() && object->property(kProperty).toBool())
                return new Hidden(static_cast<QWidget*>(object));
            return nullptr;
        });
        return true;
    }();
    // The static's initialiser installs the factory once, however many widgets are marked.
    Q_UNUSED(installed);
    widget->setProperty(kProperty, true);
}

} // namespace kelvra::Decoration
