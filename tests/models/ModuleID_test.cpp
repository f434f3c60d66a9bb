/*
 * Pins down the fixed tables behind ModuleID: names, texts, colours, sections and hashing. Lists
 * are compared with allModules(), so a new module has to be added to the names, the order and the
 * sections together, and the counts of 15 modules and 6 sections here change with it.
 */
#include "models/ModuleID.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

using namespace kelvra;

TEST(ModuleID, NamesRoundTripExactly)
{
    EXPECT_EQ(moduleFromString(u"junk"), ModuleID::junk);
    // Case and surrounding blanks count: a near miss gives nullopt, not the closest module.
    for (const char* bad : {"Junk", " junk", "junk ", "", "JUNK"})
        EXPECT_EQ(moduleFromString(QString::fromLatin1(bad)), std::nullopt) << bad;

    // A set, so two modules with the same name would leave fewer than 15 entries.
    std::set<QString> names;
    for (ModuleID m : allModules()) {
        EXPECT_EQ(moduleFromString(toString(m)), m);
        names.insert(toString(m));
    }
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(toString(allModules().front()), "smart");
    EXPECT_EQ(toString(allModules().back()), "shredder");
    EXPECT_EQ(toString(ModuleID::lens), "lens");
}

TEST(ModuleID, TextsAndColours)
{
    EXPECT_EQ(title(ModuleID::shredder), QString::fromUtf8("Xoá hẳn"));
    EXPECT_EQ(symbol(ModuleID::shredder), "scissors");
    EXPECT_EQ(blurb(ModuleID::shredder), QString::fromUtf8("Xoá thẳng tệp, không qua Thùng rác."));
    EXPECT_EQ(blurb(ModuleID::maintenance), QString::fromUtf8("Các lệnh bảo trì của hệ thống, chạy khi máy có vấn đề."));
    EXPECT_EQ(accent(ModuleID::smart), QColor(0xF3, 0xA6, 0xFF));
    // 0xF3 is 243, so red is 243 / 255, about 0.953; the tolerance absorbs rounding in the
    // floating-point value.
    EXPECT_NEAR(accent(ModuleID::smart).redF(), 243.0 / 255.0, 1e-6);
    EXPECT_EQ(accent(ModuleID::mail), accent(ModuleID::junk));
    EXPECT_EQ(accent(ModuleID::trash), accent(ModuleID::junk));
    EXPECT_EQ(colors(ModuleID::shredder), colors(ModuleID::lens));
    EXPECT_EQ(colors(ModuleID::updater)[0], QColor(0x3B, 0x74, 0xDB));
    EXPECT_EQ(colors(ModuleID::updater)[1], QColor(0x1A, 0x2A, 0x6C));
    for (ModuleID m : allModules()) {
        EXPECT_FALSE(title(m).isEmpty());
        // Accents must be fully opaque.
        EXPECT_EQ(accent(m).alphaF(), 1.0);
    }
}

TEST(ModuleID, SectionsFlattenToAllModules)
{
    const auto& sections = moduleSections();
    ASSERT_EQ(sections.size(), 6u);
    std::vector<ModuleID> flat;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Only the first section goes without a title.
        EXPECT_EQ(sections[i].title.has_value(), i != 0);
        flat.insert(flat.end(), sections[i].modules.begin(), sections[i].modules.end());
    }
    // Equality of the sequences means that no module is missing, repeated or out of order across
    // the sections.
    EXPECT_EQ(flat, std::vector<ModuleID>(allModules().begin(), allModules().end()));
    EXPECT_EQ(sections[1].title, QString::fromUtf8("Dọn dẹp"));
    EXPECT_EQ(sections[5].modules.size(), 4u);
}

TEST(ModuleID, HashesLikeItsName)
{
    // The hash has to equal that of the name string, not of the enum's number.
    EXPECT_EQ(qHash(ModuleID::junk), qHash(QStringLiteral("junk")));
    // Needs a std::hash for ModuleID; 15 entries show that all modules stay distinct as keys.
    std::unordered_set<ModuleID> set(allModules().begin(), allModules().end());
    EXPECT_EQ(set.size(), 15u);
}
