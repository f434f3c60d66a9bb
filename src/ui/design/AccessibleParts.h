#pragma once
// Accessible interfaces for the painted parts of a widget (list rows, their controls, chart
// circles), which Qt cannot find by itself: each is made once per key and owner, and all of
// an owner's are dropped together when its parts change or it goes. Main thread only.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPair>

#include <functional>

namespace kelvra {

// A painted part: it belongs to no QObject and stops answering once invalidated.
class PaintedPart : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    virtual void invalidate() = 0;
};

namespace AccessibleParts {

using Key = QPair<int, int>;

// The part of `owner` under `key`, made by `make` when there is none yet.
QAccessibleInterface* part(const QObject* owner, Key key, const std::function<PaintedPart*()>& make);
// Invalidates every part of `owner`; they are deleted once the event loop is back, since a
// press from assistive technology may be what changed the parts, its interface still on the stack.
void forget(const QObject* owner);

// Lets Qt build an `Iface` (constructed from a `Widget*`) for every `Widget`, subclasses
// included. Safe to call again.
template <class Widget, class Iface>
void provide()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString& key, QObject* object) -> QAccessibleInterface* {
            if (key == QLatin1String(Widget::staticMetaObject.className()))
                if (auto* widget = qobject_cast<Widget*>(object))
                    return new Iface(widget);
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace AccessibleParts
} // namespace kelvra
