// The three-state check box, driven by a scan model's selection rules.
#include "models/ScanModel.h"
#include "ui/design/CheckBox.h"

#include "ui/UiTest.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {
class CheckBoxes : public kelvra::test::UiTest {};

ScanItem item(const char* path)
{
    ScanItem i;
    i.name = QString::fromLatin1(path);
    i.paths = {std::filesystem::path("/fake") / path};
    i.size = 1000;
    return i;
}

// A box for a category that does what a results list does: toggle in the model, redraw
// from the model's state.
struct CategoryBox {
    ScanModel& model;
    const ScanCategory& category;
    CheckBox box{model.state(category), category.title};
    CategoryBox(ScanModel& m, const ScanCategory& c) : model(m), category(c)
    {
        QObject::connect(&box, &QAbstractButton::clicked, &box, [this] {
            model.toggle(category);
            box.setState(model.state(category));
        });
    }
};
} // namespace

TEST_F(CheckBoxes, ClickRunsTheActionAndTheBoxShowsWhatTheCallerPasses)
{
    CheckBox box(CheckState::mixed, QStringLiteral("Bộ nhớ đệm"));
    EXPECT_EQ(box.accessibleName(), QStringLiteral("Chọn Bộ nhớ đệm"));
    EXPECT_EQ(box.accessibleDescription(), QStringLiteral("Chọn một phần"));
    QSignalSpy clicks(&box, &QAbstractButton::clicked);
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(1, 1));   // the padding takes clicks too
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(box.state(), CheckState::mixed);   // no state of its own
    box.setState(CheckState::on);
    EXPECT_EQ(box.accessibleDescription(), QStringLiteral("Đã chọn"));
    box.setState(CheckState::off);
    EXPECT_EQ(box.accessibleDescription(), QStringLiteral("Chưa chọn"));
    EXPECT_EQ(box.size(), QSize(25, 25));
}

TEST_F(CheckBoxes, KeepOneGroupNeverSelectsEveryCopy)
{
    ScanModel model(ModuleID::duplicates, [](ScanContext&) { return ScanOutcome{}; });
    ScanCategory copies;
    copies.id = QStringLiteral("copies");
    copies.title = QStringLiteral("Bản sao");
    copies.keepOne = true;
    copies.items = {item("a"), item("b"), item("c")};
    model.setCategories({copies});
    const ScanCategory& category = model.categories().front();

    CategoryBox box(model, category);
    box.box.show();
    EXPECT_EQ(box.box.state(), CheckState::off);
    QTest::mouseClick(&box.box, Qt::LeftButton);
    // All but the first copy: the group counts as fully picked.
    EXPECT_EQ(box.box.state(), CheckState::on);
    EXPECT_FALSE(model.selected().contains(category.items[0].id()));
    EXPECT_EQ(model.selected().size(), 2);
    // An item box cannot pick the last unpicked copy.
    model.toggle(category.items[0], category);
    EXPECT_FALSE(model.selected().contains(category.items[0].id()));
    // Unpicking one copy leaves the group mixed; a click picks all but the first again.
    model.toggle(category.items[1], category);
    box.box.setState(model.state(category));
    EXPECT_EQ(box.box.state(), CheckState::mixed);
    QTest::mouseClick(&box.box, Qt::LeftButton);
    EXPECT_EQ(box.box.state(), CheckState::on);
    QTest::mouseClick(&box.box, Qt::LeftButton);
    EXPECT_EQ(box.box.state(), CheckState::off);
    EXPECT_TRUE(model.selected().isEmpty());
}
