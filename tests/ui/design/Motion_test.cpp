/*
 * Checks the end of callback-driven animations: a step of exactly 1.0 arrives once when an
 * animation runs out, and not at all when it is stopped first. Each test turns motion on and then
 * lets the event loop run, since the steps are delivered from there. The owner widget and the
 * variables captured by reference live on the stack of the test.
 */
#include "ui/design/Motion.h"

#include "ui/UiTest.h"

#include <QTest>
#include <QWidget>

#include <vector>

using namespace kelvra;

namespace {

struct Motion_ : test::UiTest {};

} // namespace

// A step that tears down at its end (as the cross-fades do) must see the end exactly once,
// and nothing after it.
TEST_F(Motion_, EveryAnimationDeliversItsEndOnce)
{
    Motion::setEnabled(true);
    QWidget owner;
    std::vector<double> ease, spring;
    Motion::ease(&owner, 0.05, QEasingCurve::InOutQuad, [&](double t) { ease.push_back(t); });
    Motion::spring(&owner, {0.1, 1.0}, 0.01, [&](double t) { spring.push_back(t); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ease.empty() && ease.back() == 1.0 && !spring.empty()
                                             && spring.back() == 1.0; }, 3000));
    // Time for a stray second end to arrive; it would show as a second 1.0 in the count.
    QTest::qWait(50);
    for (const auto* steps : {&ease, &spring}) {
        EXPECT_EQ(std::count(steps->begin(), steps->end(), 1.0), 1);
        EXPECT_EQ(steps->back(), 1.0);
    }
}

TEST_F(Motion_, StoppedAnimationNeverReachesItsEnd)
{
    Motion::setEnabled(true);
    QWidget owner;
    int ends = 0;
    // Five seconds is far longer than the two waits of 20 ms, so any end that is counted must come
    // from stop() itself.
    QVariantAnimation* a = Motion::ease(&owner, 5, QEasingCurve::Linear, [&](double t) { ends += t >= 1; });
    ASSERT_TRUE(a);
    QTest::qWait(20);
    a->stop();
    QTest::qWait(20);
    EXPECT_EQ(ends, 0);
}
