/*
 * Checks how ScanModel selects and sorts scan results, using small hand-made categories and no
 * real scan. The model holds the selection as a set of item ids, and the category or item in
 * question is passed in with each call. Tests put a selection in place with setSelected or toggle,
 * then read it back through selected or state. Categories made with a final true behave as groups
 * of copies, where clicks must leave one item unselected. Sorting returns a new list, in the order
 * last set on the model.
 */
#include "models/ScanModel.h"

#include "ModelTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Turns positions into a set of ids, so the order of the indexes does not matter: {1, 2} on copies
// gives the ids of c2 and c3. The indexes are not checked and must be below the item count.
ScanModel::Selection idsOf(const ScanCategory& c, std::initializer_list<int> indexes)
{
    ScanModel::Selection s;
    for (int i : indexes)
        s.insert(c.items[std::size_t(i)].id());
    return s;
}

QStringList names(const std::vector<ScanItem>& items)
{
    QStringList out;
    for (const auto& i : items)
        out << i.name;
    return out;
}

struct Fixture : ::testing::Test {
    // The scan function returns an empty outcome because these tests hand categories to the model
    // directly.
    ScanModel m{ModuleID::duplicates, [](ScanContext&) { return ScanOutcome{}; }};
    ScanCategory plain = makeCategory("plain", {makeItem("p1"), makeItem("p2"), makeItem("p3")});
    ScanCategory copies = makeCategory("copies", {makeItem("c1"), makeItem("c2"), makeItem("c3")}, true);
    ScanCategory pair = makeCategory("pair", {makeItem("k1"), makeItem("k2")}, true);
    ScanCategory empty = makeCategory("empty", {});
};

} // namespace

TEST_F(Fixture, StateOfACategory)
{
    struct Case {
        const ScanCategory* category;
        std::initializer_list<int> selected;
        CheckState expected;
    };
    // A plain category is on only when everything is selected. A group of three copies is on from
    // two selected, whichever one is left out, and stays on with all three.
    const Case cases[] = {
        {&plain, {}, CheckState::off},
        {&plain, {0, 1, 2}, CheckState::on},
        {&plain, {1}, CheckState::mixed},
        {&plain, {0, 1}, CheckState::mixed},
        {&copies, {1, 2}, CheckState::on},
        {&copies, {0, 2}, CheckState::on},
        {&copies, {0, 1, 2}, CheckState::on},
        {&copies, {1}, CheckState::mixed},
        {&copies, {}, CheckState::off},
        {&empty, {}, CheckState::off},
    };
    for (const auto& c : cases) {
        // setSelected replaces the whole selection, so one row does not leak into the next: {1}
        // after {0, 1, 2} reads as mixed.
        m.setSelected(idsOf(*c.category, c.selected));
        EXPECT_EQ(m.state(*c.category), c.expected) << c.category->id.toStdString() << " " << c.selected.size();
    }
}

TEST_F(Fixture, TogglingACategory)
{
    m.toggle(copies);   // off: every copy but the first
    EXPECT_EQ(m.selected(), idsOf(copies, {1, 2}));
    m.toggle(copies);   // on: all three unselected
    EXPECT_TRUE(m.selected().isEmpty());

    m.setSelected(idsOf(plain, {1}));
    m.toggle(plain);   // mixed: all
    EXPECT_EQ(m.selected(), idsOf(plain, {0, 1, 2}));
    m.toggle(plain);
    EXPECT_TRUE(m.selected().isEmpty());

    // Selecting the other copies leaves the first unselected even if it was selected before.
    m.setSelected(idsOf(copies, {0}));
    m.toggle(copies);
    EXPECT_EQ(m.selected(), idsOf(copies, {1, 2}));

    QSignalSpy spy(&m, &ScanModel::selectedChanged);
    // An empty category has nothing to switch, so no signal is sent and the selection from the
    // step above stays.
    m.toggle(empty);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(m.selected(), idsOf(copies, {1, 2}));
}

TEST_F(Fixture, TogglingAnItemInAGroupOfCopies)
{
    // The category goes along with the item because the limit depends on the whole group: with two
    // copies, one selected is already the most a click may reach.
    m.toggle(pair.items[0], pair);
    EXPECT_EQ(m.selected(), idsOf(pair, {0}));
    m.toggle(pair.items[1], pair);   // would leave no copy
    EXPECT_EQ(m.selected(), idsOf(pair, {0}));
    m.toggle(pair.items[0], pair);   // unselecting always works
    EXPECT_TRUE(m.selected().isEmpty());

    // Even with every copy selected from outside, a click unselects.
    m.setSelected(idsOf(copies, {0, 1, 2}));
    m.toggle(copies.items[1], copies);
    EXPECT_EQ(m.selected(), idsOf(copies, {0, 2}));

    m.setSelected({});
    m.toggle(plain.items[2], plain);
    m.toggle(plain.items[0], plain);
    EXPECT_EQ(m.selected(), idsOf(plain, {0, 2}));
}

TEST_F(Fixture, ItemsSharingAnIdAreSelectedTogether)
{
    // The id comes out the same for both "p1" items and does not follow the name changed below, so
    // selecting one selects the other.
    ScanItem twin = makeItem("p1");
    twin.name = "elsewhere";
    ScanCategory other = makeCategory("other", {twin});
    m.toggle(plain.items[0], plain);
    EXPECT_EQ(m.state(other), CheckState::on);
}

TEST_F(Fixture, SortedBySizeIsStable)
{
    std::vector<ScanItem> items{makeItem("a", 5), makeItem("b", 9), makeItem("c", 5), makeItem("d", 1)};
    // No order has been set, so this also pins the default: largest first. The two items of size 5
    // keep their input order, a before c.
    EXPECT_EQ(names(m.sorted(items)), QStringList({"b", "a", "c", "d"}));
    EXPECT_EQ(names(items), QStringList({"a", "b", "c", "d"}));   // input untouched
}

TEST_F(Fixture, SortedByOldestPutsUndatedLast)
{
    const QDateTime t(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    std::vector<ScanItem> items{makeItem("none1"), makeItem("new", 0, false, t.addDays(10)),
                                makeItem("none2"), makeItem("old", 0, false, t),
                                makeItem("old2", 0, false, t)};
    m.setSort(ScanModel::Sort::oldest);
    EXPECT_EQ(names(m.sorted(items)), QStringList({"old", "old2", "new", "none1", "none2"}));
}

TEST_F(Fixture, SortedByNameLikeTheFileBrowser)
{
    std::vector<ScanItem> items{makeItem("File 10"), makeItem("file 2"), makeItem("Bảng"),
                                makeItem("apple"), makeItem("File 1")};
    m.setSort(ScanModel::Sort::name);
    EXPECT_EQ(names(m.sorted(items)), QStringList({"apple", "Bảng", "File 1", "file 2", "File 10"}));

    // Names equal but for case are not left in input order: capitals come first.
    std::vector<ScanItem> cased{makeItem("notes"), makeItem("Notes"), makeItem("NOTES"), makeItem("Notes 2")};
    // Case only breaks ties. "Notes 2" still comes after "notes", since the longer text is decided
    // before capitals are looked at.
    EXPECT_EQ(names(m.sorted(cased)), QStringList({"NOTES", "Notes", "notes", "Notes 2"}));
}
