// Every observable field is a property with a change signal, readable through the
// meta-object (the screens may bind generically).
#include "models/AppState.h"

#include "support/FakeHome.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

// Names are looked up as strings, so a renamed or misspelt property shows up here and not at
// compile time. A failed ASSERT leaves this function only: the object's remaining names are
// skipped, and the calling test goes on with its next object.
void expectBindable(const QObject& object, const std::vector<const char*>& names)
{
    const QMetaObject* meta = object.metaObject();
    for (const char* name : names) {
        const int index = meta->indexOfProperty(name);
        ASSERT_GE(index, 0) << meta->className() << "::" << name;
        const QMetaProperty p = meta->property(index);
        EXPECT_TRUE(p.isReadable()) << name;
        EXPECT_TRUE(p.read(&object).isValid()) << meta->className() << "::" << name;
        // A constant property cannot change and needs no signal. Any other one does, or a binding
        // would keep showing the first value it read.
        if (!p.isConstant()) {
            EXPECT_TRUE(p.hasNotifySignal()) << meta->className() << "::" << name;
        }
    }
}

} // namespace

TEST(ModelProperties, AllFieldsAreBindable)
{
    test::FakeHome home;
    // Cleared before AppState is built, so a value from the shell that runs the tests cannot reach
    // it.
    qunsetenv("KELVRA_MODULE");
    AppState state;
    expectBindable(state, {"selection", "scanOnAppear"});
    expectBindable(*state.model(ModuleID::junk),
                   {"module", "phase", "context", "categories", "needsAccess", "report", "selected", "sort"});
    expectBindable(*state.lens(), {"phase", "context", "trail", "nodes", "loading", "root", "message"});
    expectBindable(*state.uninstaller(),
                   {"apps", "loading", "leftovers", "kept", "current", "query", "bySize", "busy", "message"});
    expectBindable(*state.updater(), {"updates", "checking", "checked", "total"});
    expectBindable(*state.optimization(), {"agents", "apps", "loading", "message"});
    expectBindable(*state.maintenance(), {"states"});
}
