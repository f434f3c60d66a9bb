/*
 * Checks the state a freshly built AppState exposes: its start selection, one idle scan model per
 * scanning module, and tool models that have not begun work. Each test puts a FakeHome in place
 * and fixes KELVRA_MODULE before it constructs the state, since the selection is expected to
 * follow that variable. Locals are destroyed in reverse order, so the state goes away before the
 * environment it was built in.
 */
#include "models/AppState.h"

#include "support/FakeHome.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

using namespace kelvra;

namespace {

// Sets KELVRA_MODULE (or unsets it) for one scope.
struct StartModule {
    // A null value means unset, which is distinct from the empty string; both occur as cases
    // below.
    explicit StartModule(const char* value)
    {
        if (value)
            qputenv("KELVRA_MODULE", value);
        else
            qunsetenv("KELVRA_MODULE");
    }
    // Leaves the variable unset and does not bring back an earlier value.
    ~StartModule() { qunsetenv("KELVRA_MODULE"); }
};

} // namespace

TEST(AppState, StartModuleFromTheEnvironment)
{
    test::FakeHome home;
    struct Case {
        const char* value;
        ModuleID expected;
    };
    // Names must match exactly: "Junk", " junk" and "junk " all fall back to smart, as do the
    // empty and the unset variable.
    const Case cases[] = {
        {nullptr, ModuleID::smart},   {"duplicates", ModuleID::duplicates}, {"lens", ModuleID::lens},
        {"shredder", ModuleID::shredder}, {"smart", ModuleID::smart},       {"Junk", ModuleID::smart},
        {" junk", ModuleID::smart},   {"junk ", ModuleID::smart},          {"", ModuleID::smart},
    };
    for (const auto& c : cases) {
        // Must come before the AppState, and is renewed on each pass so that no value carries over
        // to the next case.
        StartModule env(c.value);
        AppState state;
        EXPECT_EQ(state.selection(), c.expected) << (c.value ? c.value : "(unset)");
        EXPECT_FALSE(state.scanOnAppear());
    }
}

TEST(AppState, OneIdleScanModelPerScanningModule)
{
    test::FakeHome home;
    StartModule env(nullptr);
    AppState state;
    const std::vector<ModuleID> expected{ModuleID::junk,    ModuleID::mail,       ModuleID::trash,
                                         ModuleID::threats, ModuleID::privacy,    ModuleID::extensions,
                                         ModuleID::large,   ModuleID::duplicates};
    std::vector<ModuleID> keys;
    // Collects raw context pointers. Eight distinct ones at the end prove that no two models share
    // a context, so cancelling one scan cannot cancel another through it.
    std::set<ScanContext*> contexts;
    for (const auto& [module, model] : state.models()) {
        keys.push_back(module);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->module(), module);
        EXPECT_EQ(model->phase(), ScanModel::Phase::idle);
        EXPECT_EQ(model->sort(), ScanModel::Sort::size);
        EXPECT_EQ(model->parent(), &state);
        contexts.insert(model->context().get());
    }
    // Compared as a sequence, so the iteration order of models() is checked along with its
    // content.
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(contexts.size(), 8u);
    // The other seven modules have no scan model, and asking for one gives null.
    for (ModuleID m : {ModuleID::smart, ModuleID::optimization, ModuleID::maintenance, ModuleID::uninstaller,
                       ModuleID::updater, ModuleID::lens, ModuleID::shredder})
        EXPECT_EQ(state.model(m), nullptr) << toString(m).toStdString();
    EXPECT_EQ(state.model(ModuleID::junk), state.models().at(ModuleID::junk));
}

TEST(AppState, ToolModelsStartEmptyAndNothingRuns)
{
    test::FakeHome home;
    StartModule env(nullptr);
    AppState state;
    ASSERT_TRUE(state.stats());
    EXPECT_TRUE(state.stats()->timer().isActive());
    EXPECT_EQ(state.lens()->phase(), LensModel::Phase::idle);
    EXPECT_EQ(state.lens()->root(), home.root());
    EXPECT_TRUE(state.uninstaller()->apps().empty());
    EXPECT_FALSE(state.uninstaller()->loading());
    EXPECT_FALSE(state.updater()->checking());
    // nullopt means that no check has finished, unlike an empty list, which means that nothing
    // newer was found.
    EXPECT_EQ(state.updater()->updates(), std::nullopt);
    EXPECT_TRUE(state.optimization()->agents().empty());
    EXPECT_FALSE(state.optimization()->loading());
    EXPECT_TRUE(state.maintenance()->states().empty());
}

TEST(AppState, EqualWritesStaySilent)
{
    test::FakeHome home;
    StartModule env(nullptr);
    AppState state;
    QSignalSpy selection(&state, &AppState::selectionChanged), appear(&state, &AppState::scanOnAppearChanged);
    // Both values equal the current ones, smart and false, so neither setter may emit. The later
    // writes differ and emit once each.
    state.setSelection(ModuleID::smart);
    state.setScanOnAppear(false);
    EXPECT_EQ(selection.count() + appear.count(), 0);
    state.setSelection(ModuleID::lens);
    state.setScanOnAppear(true);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(appear.count(), 1);
}
