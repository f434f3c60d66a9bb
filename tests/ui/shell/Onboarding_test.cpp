/*
 * Walks the five-page guide by key press and button click, then checks the page shown, the flag
 * passed to the finish callback and the requests sent to the system hooks. The hooks are static on
 * the view class, so the fixture installs them before a test makes its view and clears them
 * afterwards. Tests change the answers behind the hooks through shared flags while a view is
 * alive, and the view has to notice by asking again. Pages and controls are found by visible text
 * or accessible name, so the strings here must match the interface exactly.
 */
#include "ui/shell/OnboardingView.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"
#include "engine/Env.h"
#include "support/FakeHome.h"
#include "ui/design/Buttons.h"
#include "ui/design/Toggle.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <optional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A system whose access and login item the test controls; records every change asked.
struct FakeSystem {
    // Shared pointers let the installed hooks and the test look at the same flag: writing
    // `*system.access` in a test changes what the hook answers on its next call.
    std::shared_ptr<bool> access = std::make_shared<bool>(false);
    std::shared_ptr<bool> login = std::make_shared<bool>(false);
    // While true, a change request is recorded but `login` keeps its old value, as when the system
    // turns the request down.
    std::shared_ptr<bool> refuse = std::make_shared<bool>(false);
    std::shared_ptr<std::vector<bool>> asked = std::make_shared<std::vector<bool>>();

    void install()
    {
        // The hooks are positional: read access, read the login item, change the login item. The
        // first two have the same signature, so swapping them would still compile.
        OnboardingView::setSystemForTesting({
            [a = access] { return *a; },
            [l = login] { return *l; },
            [l = login, r = refuse, asked = asked](bool on) {
                // Recorded before the refusal is looked at, so `asked` also holds the requests
                // that had no effect.
                asked->push_back(on);
                if (!*r)
                    *l = on;
            },
        });
    }
};

struct Onboarding : UiTest {
    FakeSystem system;
    // One entry per call of the finish callback, holding its scan flag: true from "Quét lần đầu",
    // false from the skipping buttons.
    std::vector<bool> finished;

    void SetUp() override
    {
        UiTest::SetUp();
        // Unset before the reload, because the reload can only pick up what the environment holds
        // at that moment.
        qunsetenv("KELVRA_HOME");
        Env::reloadForTesting();
        system.install();
    }
    void TearDown() override
    {
        // The hooks would otherwise outlive this fixture and answer for views made by later tests.
        OnboardingView::setSystemForTesting({});
        UiTest::TearDown();
    }
    std::unique_ptr<OnboardingView> make()
    {
        // The callback captures the fixture, so the view must go first; tests keep it in a local
        // pointer, which is destroyed when the test body ends.
        auto g = std::make_unique<OnboardingView>([this](bool scan) { finished.push_back(scan); });
        g->resize(1120, 720);
        g->show();
        g->activateWindow();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(g.get()));   // window shortcuts need an active window
        return g;
    }
    static QStringList texts(QWidget* w)
    {
        QStringList out;
        // Hidden labels are collected too, so a wording check also covers text that is not on
        // show.
        for (auto* l : w->findChildren<QLabel*>())
            out << l->text();
        return out;
    }
};

// Null when no such button is shown; tests use that to prove a button's absence.
PillButton* button(OnboardingView& g, const char* title) { return shownButton<PillButton>(&g, QString::fromUtf8(title)); }

// Clicks the button shown with this title.
void press(OnboardingView& g, const char* title)
{
    PillButton* b = button(g, title);
    // A failure here returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_TRUE(b) << title;
    b->click();
}

// The page shown, as the step dots tell a screen reader.
bool onStep(OnboardingView& g, int step) { return shownNamed(&g, QStringLiteral("Bước %1 trên 5").arg(step + 1)); }

// The switch sits on the fourth page, so callers press "Tiếp tục" three times first.
Toggle* loginSwitch(OnboardingView& g) { return shownNamed<Toggle>(&g, QStringLiteral("Mở khi đăng nhập")); }

} // namespace

TEST_F(Onboarding, ButtonsAndStepsThroughEveryPage)
{
    auto g = make();
    struct Expect {
        bool back;
        const char* middle;
        const char* primary;
        const char* dots;
        const char* title;
    };
    const Expect pages[] = {
        {false, "Bỏ qua", "Tiếp tục", "Bước 1 trên 5", "Chào mừng đến với Kelvra"},
        {true, "Bỏ qua", "Tiếp tục", "Bước 2 trên 5", "Bạn luôn là người quyết định"},
        {true, "Bỏ qua", "Tiếp tục", "Bước 3 trên 5", "Cho phép xem toàn bộ ổ đĩa"},
        {true, "Bỏ qua", "Tiếp tục", "Bước 4 trên 5", "Luôn có sẵn trên thanh menu"},
        {true, "Để sau", "Quét lần đầu", "Bước 5 trên 5", "Sẵn sàng"},
    };
    for (int i = 0; i < 5; ++i) {
        const Expect& e = pages[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(shownNamed(g.get(), QString::fromUtf8(e.dots)));   // the step dots
        EXPECT_EQ(button(*g, "Quay lại") != nullptr, e.back);
        PillButton* middle = button(*g, e.middle);
        ASSERT_TRUE(middle);
        EXPECT_FALSE(middle->prominent());
        PillButton* primary = button(*g, e.primary);
        ASSERT_TRUE(primary);
        EXPECT_TRUE(primary->prominent());
        EXPECT_TRUE(labelShowing(g.get(), QString::fromUtf8(e.title)));
        // Sent to the window, not to a button, so the shortcut itself is tested. The last page is
        // left out because Return there would finish the guide, and `finished` must still be empty
        // after the loop.
        if (i < 4)
            QTest::keyClick(g.get(), Qt::Key_Return);   // Return is the primary button
    }
    EXPECT_TRUE(finished.empty());

    // From page five back to four, forward again, then Return finishes with true. The view stays
    // open after that, so "Để sau" can add false to the same list.
    press(*g, "Quay lại");
    EXPECT_TRUE(onStep(*g, 3));
    press(*g, "Tiếp tục");
    QTest::keyClick(g.get(), Qt::Key_Return);
    EXPECT_EQ(finished, std::vector<bool>{true});
    press(*g, "Để sau");
    EXPECT_EQ(finished, (std::vector<bool>{true, false}));
}

// What users run: the cross-fade between pages plays out, page after page, to the end.
TEST_F(Onboarding, StepsThroughEveryPageWithAnimations)
{
    Motion::setEnabled(true);
    auto g = make();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // QPointer turns null when the label is deleted, which is how the wait below sees that the
        // old page is gone.
        QPointer<QLabel> old = shownOf<QLabel>(g.get());   // on the page shown
        ASSERT_TRUE(old);
        QTest::keyClick(g.get(), Qt::Key_Return);
        // Checked before any waiting: the step dots must move at once, not when the fade ends.
        ASSERT_TRUE(onStep(*g, i + 1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !old; }, 3000));   // the faded page is gone
        EXPECT_TRUE(g->findChildren<QGraphicsOpacityEffect*>().isEmpty());   // and the new one fully shown
    }
    press(*g, "Quay lại");
    QTest::qWait(350);
    EXPECT_TRUE(onStep(*g, 3));
    press(*g, "Tiếp tục");
    QTest::qWait(350);
    QTest::keyClick(g.get(), Qt::Key_Return);
    EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(Onboarding, SkippingFromAnyEarlyPage)
{
    // `step` is the number of pages passed before skipping: 2 skips from the third page. Step 4 is
    // left out because the last page offers "Để sau" in place of "Bỏ qua".
    for (int step = 0; step < 4; ++step) {
        finished.clear();
        auto g = make();
        for (int i = 0; i < step; ++i)
            press(*g, "Tiếp tục");
        press(*g, "Bỏ qua");
        EXPECT_EQ(finished, std::vector<bool>{false}) << step;
    }
}

TEST_F(Onboarding, AccessPageFollowsTheSystemLive)
{
    *system.access = true;
    auto g = make();
    press(*g, "Tiếp tục");
    press(*g, "Tiếp tục");
    EXPECT_TRUE(labelShowing(g.get(), QString::fromUtf8("Đã có quyền")));
    EXPECT_FALSE(button(*g, "Mở Cài đặt"));

    *system.access = false;   // revoked while the page shows
    // Nothing announces the change, so the view must ask the hook again by itself; the wait allows
    // it up to three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelShowing(g.get(), QString::fromUtf8("Chưa có quyền")); }, 3000));
    EXPECT_FALSE(labelShowing(g.get(), QString::fromUtf8("Đã có quyền")));
    EXPECT_TRUE(button(*g, "Mở Cài đặt"));
    // The wording names this platform, never macOS.
    for (const QString& t : texts(g.get()))
        EXPECT_FALSE(t.contains(QStringLiteral("macOS"))) << t.toStdString();
}

TEST_F(Onboarding, TestHomeShowsNoAccessAndChangesNoLoginItem)
{
    // Created before the view and alive until the test ends. Both flags are true, yet the page
    // must report missing access.
    FakeHome home;
    *system.access = true;
    *system.login = true;
    auto g = make();
    press(*g, "Tiếp tục");
    press(*g, "Tiếp tục");
    EXPECT_TRUE(labelShowing(g.get(), QString::fromUtf8("Chưa có quyền")));
    QTest::qWait(1200);   // a re-check leaves the test home's answer alone
    EXPECT_TRUE(labelShowing(g.get(), QString::fromUtf8("Chưa có quyền")));
    EXPECT_FALSE(labelShowing(g.get(), QString::fromUtf8("Đã có quyền")));
    press(*g, "Tiếp tục");
    Toggle* toggle = loginSwitch(*g);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isOn());   // the real registration still shows
    toggle->click();
    // The click never reaches the change hook, and the switch returns to the registered state.
    EXPECT_TRUE(system.asked->empty());
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(Onboarding, LoginSwitchShowsWhatTheSystemReports)
{
    auto g = make();
    for (int i = 0; i < 3; ++i)
        press(*g, "Tiếp tục");
    Toggle* toggle = loginSwitch(*g);
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isOn());
    toggle->click();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(*system.login);

    *system.refuse = true;   // a refused change springs back
    // The hook is asked for false and leaves `login` true, so the switch reads true again. Both
    // requests stay recorded, giving {true, false}.
    toggle->click();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(*system.asked, (std::vector<bool>{true, false}));
}
