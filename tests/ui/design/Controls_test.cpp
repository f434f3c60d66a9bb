// The round start button and the capsule button.
#include "ui/design/Buttons.h"
#include "ui/design/Motion.h"
#include "ui/design/Theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include "ui/UiTest.h"

#include <gtest/gtest.h>


using namespace kelvra;

namespace {
class Controls : public kelvra::test::UiTest {};
} // namespace

TEST_F(Controls, OrbTakesClicksOnlyInsideItsCircle)
{
    OrbButton orb(QStringLiteral("Quét"), Theme::hex("#A6F2B8"));
    orb.show();
    QSignalSpy clicks(&orb, &QAbstractButton::clicked);
    const QPoint centre = orb.rect().center();
    const int corner = OrbButton::kWidgetSide / 2 - OrbButton::kOrb / 2 + 3;
    QTest::mouseClick(&orb, Qt::LeftButton, {}, QPoint(corner, corner));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(&orb, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks.count(), 1);
    // Busy keeps it clickable; disabled does not.
    orb.setBusy(true);
    QTest::mouseClick(&orb, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks.count(), 2);
    orb.setDisabled(true);
    QTest::mouseClick(&orb, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(orb.grab().isNull());
}

TEST_F(Controls, OrbHoverGrowsUnlessDisabledOrReducedMotion)
{
    OrbButton orb(QStringLiteral("Quét"), Qt::white);
    orb.show();
    QTest::mouseMove(&orb, orb.rect().center());
    EXPECT_TRUE(orb.hovered());
    EXPECT_DOUBLE_EQ(orb.scale(), 1.04);
    Motion::setReduceMotion(true);
    EXPECT_DOUBLE_EQ(orb.scale(), 1.0);
    Motion::setReduceMotion(false);
    orb.setDisabled(true);
    EXPECT_DOUBLE_EQ(orb.scale(), 1.0);
    EXPECT_TRUE(orb.hovered());   // halo and glow still follow the pointer
    QTest::mouseMove(&orb, QPoint(2, 2));
    EXPECT_FALSE(orb.hovered());

    // Shown under a pointer that does not move: entering the circle is enough.
    OrbButton resting(QStringLiteral("Dừng"), Qt::white);
    resting.show();
    const QPointF centre = QPointF(resting.rect().center());
    QEnterEvent enter(centre, centre, resting.mapToGlobal(centre));
    QApplication::sendEvent(&resting, &enter);
    EXPECT_TRUE(resting.hovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&resting, &leave);
    EXPECT_FALSE(resting.hovered());
    QEnterEvent corner(QPointF(2, 2), QPointF(2, 2), resting.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&resting, &corner);
    EXPECT_FALSE(resting.hovered());
}

TEST_F(Controls, OrbRunsOnReturnWhileEnabled)
{
    QWidget window;
    auto* orb = new OrbButton(QStringLiteral("Dọn"), Qt::white, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicks(orb, &QAbstractButton::clicked);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    orb->setDisabled(true);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    // Nor does Space press it while it has the keyboard focus.
    orb->setFocus();
    QTest::keyClick(orb, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    orb->setDisabled(false);
    QTest::keyClick(orb, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(Controls, BusyArcRestartsFromZero)
{
    Motion::setEnabled(true);
    OrbButton orb(QStringLiteral("Dọn"), Qt::white);
    orb.show();
    orb.setBusy(true);
    // On a loaded machine the first animation frame can come late: wait for it, not for a time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return orb.spinTurn() > 0.0; }, 5000));
    orb.setBusy(false);
    EXPECT_EQ(orb.spinTurn(), 0.0);
    Motion::setEnabled(false);
}

TEST_F(Controls, PillOpacityFollowsEnabledAndPressed)
{
    PillButton pill(QStringLiteral("Mở Cài đặt"));
    pill.show();
    EXPECT_EQ(pill.drawOpacity(), 1.0);
    pill.setDown(true);
    EXPECT_EQ(pill.drawOpacity(), 0.7);
    pill.setEnabled(false);
    EXPECT_EQ(pill.drawOpacity(), 0.4);
    pill.setDown(false);
    EXPECT_EQ(pill.drawOpacity(), 0.4);
    // Fully shown text: padding 14 on each side beyond the text.
    EXPECT_GE(pill.sizeHint().width(), QFontMetrics(pill.font()).horizontalAdvance(pill.text()) + 28);
}

