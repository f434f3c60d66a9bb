// The logo: pieces, geometry, springs and the flat glyph; the icon table and the motion helpers.
#include "ui/design/Icons.h"
#include "ui/design/Logo.h"
#include "ui/design/Motion.h"
#include "ui/design/Theme.h"

#include <QRawFont>
#include <QTest>

#include "ui/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvra;

namespace {
class LogoView : public kelvra::test::UiTest {};
} // namespace

TEST(Logo, PiecesRawValuesAndColours)
{
    // The four raw values round-trip through the enum. Below, -1 and 4 are the nearest values
    // outside the range and give an empty optional.
    for (int raw : {0, 1, 2, 3})
        EXPECT_EQ(int(*Logo::pieceFromRaw(raw)), raw);
    for (int raw : {-1, 4, 100})
        EXPECT_FALSE(Logo::pieceFromRaw(raw));
    const auto blue = Logo::colors(LogoPiece::blue);
    ASSERT_EQ(blue.size(), 3);
    EXPECT_EQ(blue[0], QColor(111, 180, 255));
    EXPECT_EQ(Logo::colors(LogoPiece::orange)[2], QColor(0xD9, 0x57, 0x0B));
}

TEST(Logo, TidyPiecesTouchTheSquareWith31UnitGaps)
{
    // At a side of 236 the gap comes out as the whole number 31, which the check on pink and blue
    // relies on.
    const qreal side = 236;
    QRectF all;
    for (LogoPiece piece : Logo::allPieces) {
        // A piece's shape is drawn around its own origin and gridOffset counts from the middle of
        // the square, so adding side / 2 = 118 on both axes puts it into coordinates that run from
        // 0 to 236.
        const QRectF r = Logo::pieceShape(piece, side).boundingRect().translated(
            QPointF(side / 2, side / 2) + Logo::gridOffset(piece, side));
        all = all.united(r);
    }
    EXPECT_NEAR(all.left(), 0, 1e-9);
    EXPECT_NEAR(all.right(), side, 1e-9);
    const QRectF blue = Logo::pieceShape(LogoPiece::blue, side).boundingRect().translated(
        QPointF(side / 2, side / 2) + Logo::gridOffset(LogoPiece::blue, side));
    const QRectF pink = Logo::pieceShape(LogoPiece::pink, side).boundingRect().translated(
        QPointF(side / 2, side / 2) + Logo::gridOffset(LogoPiece::pink, side));
    EXPECT_NEAR(pink.left() - blue.right(), 31, 1e-9);
    // The outer corner of blue is its top left: the very corner point lies outside.
    const QPainterPath shape = Logo::pieceShape(LogoPiece::blue, side);
    // The shape is centred on the origin, so its bounds run from -e / 2 to e / 2. One unit in from
    // the top left is still cut off by the rounding, while half a unit in from the top right is
    // already inside.
    const qreal e = Logo::kEdge * side;
    EXPECT_FALSE(shape.contains(QPointF(-e / 2 + 1, -e / 2 + 1)));
    EXPECT_TRUE(shape.contains(QPointF(e / 2 - 0.5, -e / 2 + 0.5)));   // square top-right corner
    const Logo::Mess pinkMess = Logo::mess(LogoPiece::pink);
    EXPECT_EQ(pinkMess.tilt, 17);
    EXPECT_EQ(pinkMess.dx, 0.075);
    EXPECT_EQ(pinkMess.dy, -0.05);
}

TEST_F(LogoView, LogoMarkJumpsWithoutAnimationsAndAssemblingLogoEndsTidy)
{
    LogoMark mark(false, 100, true);
    EXPECT_EQ(mark.markRect().size(), QSizeF(100, 100));
    EXPECT_EQ(mark.markRect().center(), QRectF(mark.rect()).center());
    // messOf runs from 1.0, fully scattered, to 0.0, in place.
    for (LogoPiece piece : Logo::allPieces)
        EXPECT_EQ(mark.messOf(piece), 1.0);
    // With animations off the change lands within the call, so the values are exact with no turn
    // of the event loop.
    mark.setTidy(true);
    for (LogoPiece piece : Logo::allPieces)
        EXPECT_EQ(mark.messOf(piece), 0.0);
    AssemblingLogo logo(64);
    EXPECT_FALSE(logo.mark()->tidy());
    // Showing the widget is what sets the mark tidy; until then it stays scattered.
    logo.show();
    EXPECT_TRUE(logo.mark()->tidy());
    // Drawing works for both states and both glows.
    LogoMark plain(true, 24, false);
    EXPECT_FALSE(plain.grab().isNull());
}

TEST(Logo, SpringsAreStaggeredAndReduceMotionJumps)
{
    // The Motion switches are global and this test has no fixture class, so it puts both back
    // itself in its last lines.
    Motion::setEnabled(true);
    LogoMark mark(false, 80, true);
    mark.setTidy(true);
    QTest::qWait(40);
    // Blue started at once; orange waits 0.18 s.
    EXPECT_LT(mark.messOf(LogoPiece::blue), 1.0);
    // 40 ms is well short of orange's 180 ms delay, so the value must be exactly the start value
    // and not merely near it.
    EXPECT_EQ(mark.messOf(LogoPiece::orange), 1.0);
    // Long enough for the last piece's delay and its spring. The comparison with 0.0 is exact, so
    // the last frame has to land on the target itself.
    QTest::qWait(2200);
    for (LogoPiece piece : Logo::allPieces)
        EXPECT_EQ(mark.messOf(piece), 0.0);
    // Animations are still enabled here, so this shows that reduced motion alone is enough to make
    // the pieces jump.
    Motion::setReduceMotion(true);
    mark.setTidy(false);
    for (LogoPiece piece : Logo::allPieces)
        EXPECT_EQ(mark.messOf(piece), 1.0);
    Motion::setReduceMotion(false);
    Motion::setEnabled(false);
}

TEST_F(LogoView, AssemblingLogoWaitsThenTidiesAlsoWhenHiddenEarly)
{
    Motion::setEnabled(true);
    AssemblingLogo logo(60);
    logo.show();
    // The mark is still scattered at about 200 ms and tidy by about 500 ms, so the delay has to
    // end between the two checks.
    QTest::qWait(200);
    EXPECT_FALSE(logo.mark()->tidy());
    QTest::qWait(300);
    EXPECT_TRUE(logo.mark()->tidy());
    AssemblingLogo early(60);
    early.show();
    // No event loop runs between show and hide, so no timer can have fired: hiding itself has to
    // finish the assembly.
    early.hide();
    EXPECT_TRUE(early.mark()->tidy());
}

TEST(Logo, GlyphIsAFlatSilhouette)
{
    // A 15 point glyph at pixel ratio 2 gives 30 by 30 pixels. Pixel (7, 7) is then near the
    // middle of the top left tile, and x = 15 is the centre line between the two columns.
    const QImage img = renderLogoGlyph(15, 2, Qt::white);
    EXPECT_EQ(img.size(), QSize(30, 30));
    // Centre of a tile is opaque white; the gap between tiles is clear.
    const QColor tile = img.pixelColor(7, 7);
    EXPECT_EQ(tile.alpha(), 255);
    EXPECT_EQ(tile.red(), 255);
    EXPECT_EQ(img.pixelColor(15, 7).alpha(), 0);
}

TEST(Motion, SpringSettlesOnItsTargetAfterOvershooting)
{
    const Motion::Spring s{0.75, 0.62};
    EXPECT_EQ(s.at(0), 0);
    double peak = 0;
    for (double t = 0; t < 2; t += 0.01)
        peak = std::max(peak, s.at(t));
    // A peak above 1.0 is the overshoot; a curve that only crept up to its target would fail here.
    EXPECT_GT(peak, 1.0);
    // settleSeconds has to name a time at which the rest of the swing is within 0.002 of the
    // target.
    EXPECT_NEAR(s.at(s.settleSeconds()), 1.0, 0.002);
}

TEST(Icons, EverySymbolOfTheTableIsInTheFont)
{
    ASSERT_TRUE(Icons::loadFont());
    // A raw font answers for this one file. An ordinary QFont could fill a missing symbol from
    // another installed font and hide the gap.
    const QRawFont raw(Icons::fontFile(), 24);
    ASSERT_TRUE(raw.isValid());
    for (const QString& symbol : Icons::symbols()) {
        const QString g = Icons::glyph(symbol);
        // Counted in code points, because a symbol above U+FFFF takes two QChars and size() on the
        // string would say 2.
        ASSERT_EQ(g.toUcs4().size(), 1);
        EXPECT_TRUE(raw.supportsCharacter(g.toUcs4().first())) << symbol.toStdString();
    }
    // An unknown name still gives something to draw, so a non-empty glyph does not prove that a
    // name is in the table; known() is asked for that below. An empty name gives no glyph.
    EXPECT_FALSE(Icons::glyph(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_TRUE(Icons::glyph(QString()).isEmpty());
    for (const char* s : {"checkmark", "minus", "lock.fill", "scissors", "square.grid.2x2.fill"})
        EXPECT_TRUE(Icons::known(QString::fromLatin1(s))) << s;
}

