// Module backdrops, icons and emblems.
#include "ui/design/Logo.h"
#include "ui/design/ModuleLook.h"

#include "ui/UiTest.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {
class ModuleLook : public kelvra::test::UiTest {};
} // namespace

TEST_F(ModuleLook, MixBlendsEachChannel)
{
    // The amount is the share of the second colour. Red is 0x16 = 22, so 22 * 0.45 + 255 * 0.55 =
    // 9.9 + 140.25 = 150.15. The channels are read as fractions because red() would round that to
    // a whole number.
    const QColor m = mix(Theme::hex("#16B5C4"), Qt::white, 0.55);
    EXPECT_NEAR(m.redF() * 255, 150.15, 0.01);
    EXPECT_NEAR(m.greenF() * 255, 221.7, 0.01);
    EXPECT_NEAR(m.blueF() * 255, 228.45, 0.01);
    EXPECT_EQ(m.alphaF(), 1.0);
    EXPECT_EQ(mix(Qt::red, QColor(), 0.5), QColor(Qt::red));   // no blend possible: self
}

TEST_F(ModuleLook, EmblemMaterialsAndPictures)
{
    // Shredder and lens have three colours of their own; the other modules listed borrow those of
    // a logo piece.
    const struct { ModuleID module; QList<QColor> material; const char* picture; } cases[] = {
        {ModuleID::shredder, {Theme::hex("#8DF5EE"), Theme::hex("#16B5C4"), Theme::hex("#086A8C")}, "clutter"},
        {ModuleID::lens, {Theme::hex("#8DF5EE"), Theme::hex("#16B5C4"), Theme::hex("#086A8C")}, "lens"},
        {ModuleID::smart, Logo::colors(LogoPiece::blue), "logo"},
        {ModuleID::trash, Logo::colors(LogoPiece::green), "cleanup"},
        {ModuleID::privacy, Logo::colors(LogoPiece::pink), "protection"},
        {ModuleID::maintenance, Logo::colors(LogoPiece::orange), "performance"},
        {ModuleID::extensions, Logo::colors(LogoPiece::blue), "applications"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EmblemLook::material(c.module), c.material) << toString(c.module).toStdString();
        EXPECT_EQ(EmblemLook::pictureName(c.module), QLatin1String(c.picture));
        // No picture resources ship: every emblem draws its tile.
        EXPECT_TRUE(EmblemLook::picture(c.module).isNull());
    }
}

TEST_F(ModuleLook, EmblemStartsTiltedAndSpringsUpright)
{
    Motion::setEnabled(true);
    Emblem emblem(ModuleID::junk, 100);
    // Before it is shown the emblem rests at the start of its spring: 86 % of its size, tilted by
    // -7 degrees.
    EXPECT_DOUBLE_EQ(emblem.drawScale(), 0.86);
    EXPECT_DOUBLE_EQ(emblem.drawRotation(), -7.0);
    emblem.show();
    EXPECT_TRUE(emblem.shown());
    // The spring settles in about 1.5 s; a loaded machine may deliver its last frames later.
    (void)QTest::qWaitFor([&] { return emblem.drawScale() == 1.0 && emblem.drawRotation() == 0.0; }, 6000);
    // The result of the wait is dropped on purpose: if it times out, these two checks fail and
    // print the values that were reached.
    EXPECT_DOUBLE_EQ(emblem.drawScale(), 1.0);
    EXPECT_DOUBLE_EQ(emblem.drawRotation(), 0.0);
    // Reduced motion: full size and upright from the start.
    Motion::setReduceMotion(true);
    // This emblem is not shown before the checks, so the upright pose has to come from
    // construction or from the getters, not from an animation.
    Emblem still(ModuleID::shredder, 100);
    EXPECT_DOUBLE_EQ(still.drawScale(), 1.0);
    EXPECT_DOUBLE_EQ(still.drawRotation(), 0.0);
    // The tile is painted: the square's centre is not transparent.
    const QImage img = still.grab().toImage();
    EXPECT_GT(img.pixelColor(still.squareRect().center().toPoint()).alpha(), 200);
}

TEST_F(ModuleLook, SmartIconIsTheLogoGlyphOthersTheirSymbol)
{
    auto draw = [](ModuleID m) {
        QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // A 26 point icon in a 40 point square leaves (40 - 26) / 2 = 7 on each side, which is why
        // the glyph below is painted at (7, 7).
        paintModuleIcon(p, QRectF(0, 0, 40, 40), m, 26, Qt::white);
        return img;
    };
    const QImage smart = draw(ModuleID::smart);
    QImage glyph(40, 40, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is compared; an image should not be
        // read while a painter is still active on it.
        QPainter p(&glyph);
        paintLogoGlyph(p, QPointF(7, 7), 26, Qt::white);
    }
    EXPECT_EQ(smart, glyph);
    const QImage junk = draw(ModuleID::junk);
    EXPECT_NE(junk, smart);
    // Counts the pixels that are more than half opaque. More than 40 of the 1600 shows that a
    // symbol was drawn, without tying the test to its exact shape.
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ink += junk.pixelColor(x, y).alpha() > 128;
    EXPECT_GT(ink, 40);
}

TEST_F(ModuleLook, BackdropRunsFromTheFirstColourTopRightToTheSecondBottomLeft)
{
    // At pixel ratio 1 the picture is 1000 by 700 pixels, so the coordinates below are plain
    // points near its corners.
    const QPixmap pm = moduleBackgroundPixmap(ModuleID::smart, QSize(1000, 700), 1);
    const QImage img = pm.toImage();
    const auto c = colors(ModuleID::smart);
    // Bottom left is darkest (second colour plus a faint light), top right brighter.
    const QColor bl = img.pixelColor(2, 697), tr = img.pixelColor(997, 2);
    EXPECT_GT(tr.lightness(), bl.lightness());
    // The margin of 40 leaves room for what is painted over the gradient; only the blue channel is
    // compared.
    EXPECT_NEAR(img.pixelColor(999, 0).blue(), c[0].blue(), 40);
    // The cache hands back the same pixmap.
    EXPECT_EQ(moduleBackgroundPixmap(ModuleID::smart, QSize(1000, 700), 1).cacheKey(), pm.cacheKey());
}
