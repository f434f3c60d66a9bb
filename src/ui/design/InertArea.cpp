/*
 * Switches a whole part of a window off for input and assistive technology together. setInert()
 * keeps the flag, and InertIface reads it on each query, so the answers follow the area's state
 * without a second copy.
 */
#include "ui/design/InertArea.h"

#include "ui/design/AccessibleParts.h"

#include <QAccessibleWidget>

namespace kelvra {

namespace {

// While inert the area reports itself invisible and childless.
class InertIface : public QAccessibleWidget {
public:
    explicit InertIface(InertArea* area) : QAccessibleWidget(area, QAccessible::Grouping) {}

    // The cast holds because the constructor accepts only an InertArea.
    InertArea* area() const { return static_cast<InertArea*>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (area()->isInert())
            s.invisible = true;
        return s;
    }
    int childCount() const override { return area()->isInert() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        return area()->isInert() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return area()->isInert() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return area()->isInert() ? nullptr : QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override
    {
        return area()->isInert() ? nullptr : QAccessibleWidget::focusChild();
    }
};

} // namespace

InertArea::InertArea(QWidget* parent) : QWidget(parent)
{
    AccessibleParts::provide<InertArea, InertIface>();
}

void InertArea::setInert(bool inert)
{
    // Without this, a repeated call would announce a hide or show that didn't happen.
    if (inert == inert_)
        return;
    // Set before the event below, since a reader may query the interface in response and must find
    // the new state.
    inert_ = inert;
    // Disabling a widget disables its children too, which stops clicks and keys for everything
    // inside.
    setEnabled(!inert);
    QAccessibleEvent event(this, inert ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

} // namespace kelvra
