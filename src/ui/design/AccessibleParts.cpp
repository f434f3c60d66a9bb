/*
 * Keeps, for each owner and key, the id under which a painted part's interface is registered with
 * Qt, and looks the interface up by that id at each request. An owner's parts go in two steps:
 * they are invalidated at once and deleted later.
 */
#include "ui/design/AccessibleParts.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHash>

namespace kelvra::AccessibleParts {
namespace {

QHash<const QObject*, QHash<Key, QAccessible::Id>>& cache()
{
    // Allocated and not freed, so an owner destroyed during static teardown can still call
    // forget().
    static auto& all = *new QHash<const QObject*, QHash<Key, QAccessible::Id>>;
    return all;
}

} // namespace

QAccessibleInterface* part(const QObject* owner, Key key, const std::function<PaintedPart*()>& make)
{
    auto& ids = cache()[owner];
    // An id Qt no longer knows yields null; the part is then made and registered anew.
    if (auto it = ids.find(key); it != ids.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(*it))
            return iface;
    PaintedPart* made = make();
    ids.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

void forget(const QObject* owner)
{
    const auto ids = cache().take(owner);
    if (ids.isEmpty())
        return;
    QList<QAccessible::Id> doomed;
    for (QAccessible::Id id : ids)
        if (auto* part = static_cast<PaintedPart*>(QAccessible::accessibleInterface(id))) {
            part->invalidate();
            doomed << id;
        }
    auto drop = [doomed] {
        for (QAccessible::Id id : doomed)
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
    };
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), drop, Qt::QueuedConnection);
    else
        drop();   // no event loop any more: nothing can be using them
}

} // namespace kelvra::AccessibleParts
