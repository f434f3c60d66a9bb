// Pictures that only decorate are not offered to screen readers, whatever screen they are on;
// the texts beside them still are.
#include "engine/CleanReport.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/IntroView.h"
#include "ui/design/Logo.h"
#include "ui/design/ModuleLook.h"
#include "ui/shell/AboutWindow.h"

#include "ui/AccessibleTree.h"
#include "ui/UiTest.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kelvra;

namespace {

class Decorations : public test::UiTest {};

// Every widget behind an element a reader reaches from `at`.
void offered(QAccessibleInterface* at, QList<QObject*>& out, int depth = 0)
{
    // The state check drops an invisible element together with everything below it, so a screen
    // must be shown before it is walked or the result is empty. The depth limit stops a tree that
    // loops back on itself: the root is depth 0 and nothing below depth 40 is visited.
    if (!at || depth > 40 || at->state().invisible)
        return;
    // An element with no QObject behind it adds nothing to the list, but its children are still
    // walked.
    if (at->object())
        out.append(at->object());
    for (int i = 0; i < at->childCount(); ++i)
        offered(at->child(i), out, depth + 1);
}

// Starts the walk at the root's own interface, so the root widget itself is in the result when it
// is visible.
QList<QObject*> offered(QWidget* root)
{
    QList<QObject*> out;
    offered(QAccessible::queryAccessibleInterface(root), out);
    return out;
}

template <class W>
QList<W*> all(QWidget* root)
{
    return root->findChildren<W*>();
}

} // namespace

TEST_F(Decorations, ReadersSeeNoLogoEmblemOrIconButTheTextBesideThem)
{
    struct Case {
        const char* screen;
        std::function<QWidget*()> make;
        QString text;   // a text on the same screen that readers do reach
    };
    // Each entry builds its screen on demand, so only one of them exists at a time in the loop
    // below.
    const Case cases[] = {
        {"smart intro (assembling logo)",
         [] { return new IntroView(ModuleID::smart, QStringLiteral("Quét"), {}, {}); }, title(ModuleID::smart)},
        {"tool intro (emblem)",
         [] { return new IntroView(ModuleID::lens, QStringLiteral("Quét"), {}, {}); }, title(ModuleID::lens)},
        {"done screen (logo)",
         [] { return new DoneScreen(ModuleID::junk, CleanReport{}, false, {}, {}); },
         DoneScreen::headline(CleanReport{})},
        {"about window (application icon)", [] { return new AboutWindow; }, QStringLiteral("Kelvra")},
        {"file icon beside its name", [] {
             auto* w = new QWidget;
             auto* column = new QVBoxLayout(w);
             column->addWidget(new FileIcon("/tmp", 32, w));
             column->addWidget(new QLabel(QStringLiteral("tmp"), w));
             return w;
         }, QStringLiteral("tmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The screen has no parent, so this pointer owns it and takes its children down at the end
        // of each pass.
        std::unique_ptr<QWidget> screen(c.make());
        screen->resize(900, 640);
        screen->show();
        const QList<QObject*> reached = offered(screen.get());

        // Pictures are gathered from the widget tree, while `reached` comes from the accessibility
        // tree. A picture must be in the first and absent from the second.
        QList<QWidget*> pictures;
        for (auto* w : all<LogoMark>(screen.get()))
            pictures.append(w);
        for (auto* w : all<AssemblingLogo>(screen.get()))
            pictures.append(w);
        for (auto* w : all<Emblem>(screen.get()))
            pictures.append(w);
        for (auto* w : all<FileIcon>(screen.get()))
            pictures.append(w);
        // The window's icon is a plain QLabel, so no class tells it from the texts. A non-null
        // pixmap does.
        if (auto* about = qobject_cast<AboutWindow*>(screen.get()))
            for (auto* label : about->findChildren<QLabel*>())
                if (!label->pixmap().isNull())
                    pictures.append(label);
        // Without this a screen that lost its picture would pass, as the loop below would have
        // nothing to check.
        ASSERT_FALSE(pictures.isEmpty());
        for (QWidget* picture : pictures)
            EXPECT_FALSE(reached.contains(picture)) << picture->metaObject()->className();
        // Hiding a picture must not take its neighbours along, for example by hiding the container
        // they share.
        EXPECT_TRUE(test::findAccessible(screen.get(), c.text, QAccessible::StaticText));
    }
}
