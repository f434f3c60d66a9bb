#pragma once
// Finding what a person sees on a screen: a label by its text, a button by its title, a field
// by its placeholder, a list by the rows it holds, the dialog that is open. Only widgets
// shown now count; buttons and fields are looked for in the screen's own window, not in its
// dialogs.

#include "ui/design/Dialog.h"
#include "ui/design/RowList.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace kelvra::test {

template <class W>
W* shownIn(QWidget* root, auto matches)
{
    for (W* w : root->findChildren<W*>())
        if (w->isVisible() && w->window() == root->window() && matches(w))
            return w;
    return nullptr;
}

inline QLabel* labelShowing(QWidget* root, const QString& text)
{
    return shownIn<QLabel>(root, [&](QLabel* l) { return l->text() == text; });
}

template <class B = QAbstractButton>
B* shownButton(QWidget* root, const QString& title)
{
    return shownIn<B>(root, [&](B* b) { return b->text() == title; });
}

inline QLineEdit* fieldAsking(QWidget* root, const QString& placeholder)
{
    return shownIn<QLineEdit>(root, [&](QLineEdit* e) { return e->placeholderText() == placeholder; });
}

// The list whose rows are `Rows` (the screen's item model for them), shown or not.
template <class Rows>
RowList* listOf(QWidget* root)
{
    for (RowList* l : root->findChildren<RowList*>())
        if (dynamic_cast<Rows*>(l->model()))
            return l;
    return nullptr;
}

// The dialog open over the screen, or null.
inline Dialog* openDialog(QWidget* root)
{
    for (Dialog* d : root->findChildren<Dialog*>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// ---- Controls without text of their own (a switch, a meter, a notice): by accessible name.

template <class W = QWidget>
W* shownNamed(QWidget* root, const QString& name)
{
    return shownIn<W>(root, [&](W* w) { return w->accessibleName() == name; });
}

// ---- By type, a shown list, a dialog's button.

// The first shown widget of type W: a picture, a spinner, the one list of a screen.
template <class W>
W* shownOf(QWidget* root)
{
    return shownIn<W>(root, [](W*) { return true; });
}

// The shown list whose rows are `Rows`, for screens that build their lists anew (an old one
// may still wait for deletion, hidden).
template <class Rows>
RowList* shownListOf(QWidget* root)
{
    return shownIn<RowList>(root, [](RowList* l) { return dynamic_cast<Rows*>(l->model()) != nullptr; });
}

// A dialog's button by its title, or null.
inline QAbstractButton* buttonOf(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == title)
            return b;
    return nullptr;
}

// ---- Hidden parts by accessible name, open windows.

// Like shownNamed, but a hidden widget counts too (when none is shown), so a test can see
// that a part is there and hidden.
template <class W = QWidget>
W* namedWidget(QWidget* root, const QString& name)
{
    if (W* shown = shownNamed<W>(root, name))
        return shown;
    for (W* w : root->findChildren<W*>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

// The window of type `W` open over the screen (a file panel, a dialog), or null.
template <class W>
W* openWindow(QWidget* root)
{
    for (W* w : root->findChildren<W*>())
        if (w->isWindow() && w->isVisible())
            return w;
    return nullptr;
}

} // namespace kelvra::test
