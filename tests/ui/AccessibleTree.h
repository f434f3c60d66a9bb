#pragma once
// Finding things in the accessibility tree the way a screen reader does: by role and name.

#include <QAccessible>
#include <QWidget>

namespace kelvra::test {

// The first visible element below `at` (or `at` itself) with this role and name.
inline QAccessibleInterface* findAccessible(QAccessibleInterface* at, const QString& name, QAccessible::Role role,
                                            int depth = 0)
{
    if (!at || depth > 40)
        return nullptr;
    if (at->role() == role && at->text(QAccessible::Name) == name && !at->state().invisible)
        return at;
    for (int i = 0; i < at->childCount(); ++i)
        if (QAccessibleInterface* found = findAccessible(at->child(i), name, role, depth + 1))
            return found;
    return nullptr;
}

inline QAccessibleInterface* findAccessible(QWidget* root, const QString& name, QAccessible::Role role)
{
    return findAccessible(QAccessible::queryAccessibleInterface(root), name, role);
}

} // namespace kelvra::test
