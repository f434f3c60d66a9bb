#include "ui/shell/OnboardingView.h"

#include "ui/UiTest.h"
#include "engine/Env.h"
#include "support/FakeHome.h"
#include "ui/design/Buttons.h"
#include "ui/design/Toggle.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <optional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A system whose access and login item the test controls; records every change asked.
struct FakeSystem {
    std::shared_ptr<bool> access = std::make_shared<bool>(false);
    std::shared_ptr<bool> login = std::make_shared<bool>(false);
    std::shared_ptr<bool> refuse = std::make_shared<bool>(false);
    std::shared_ptr<std::vector<bool>> asked = std::make_shared<std::vector<bool>>();

    void install()
    {
        OnboardingView::setSystemForTesting({
            [a = access] { return *a; },
            [l = login] { return *l; },
            [l = login, r = refuse, asked = asked](bool on) {
                asked->push_back(on);
                if (!*r)
                    *l = on;
            },
        });
    }
};

struct Onboarding : UiTest {
    FakeSystem system;
    std::vector<bool> finished;

    void SetUp() override
    {
        UiTest::SetUp();
        qunsetenv("KELVRA_HOME");
        Env::reloadForTesting();
        system.install();
    }
    void TearDown() override
    {
        OnboardingView::setSystemForTesting({});
        UiTest::TearDown();
    }
    std::unique_ptr<OnboardingView> make()
    {
        auto g = std::make_unique<OnboardingView>([this](bool scan) { finished.push_back(scan); });
        g->resize(1120, 720);
        g->show();
        g->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(g.get()));   // window shortcuts need an active window
        return g;
    }
    static QStringList texts(QWidget* w)
    {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>())
            out << l->text();
        return out;
    }
};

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
        EXPECT_EQ(g->step(), i);
        EXPECT_EQ(g->backButton()->isVisible(), e.back);
        EXPECT_EQ(g->middleButton()->text(), QString::fromUtf8(e.middle));
        EXPECT_EQ(g->primaryButton()->text(), QString::fromUtf8(e.primary));
        EXPECT_TRUE(g->primaryButton()->prominent());
        EXPECT_TRUE(texts(g->page()).contains(QString::fromUtf8(e.title)));
        bool dotsFound = false;
        for (auto* w : g->findChildren<QWidget*>())
            dotsFound = dotsFound || w->accessibleName() == QString::fromUtf8(e.dots);
        EXPECT_TRUE(dotsFound);
        if (i < 4)
            QTest::keyClick(g.get(), Qt::Key_Return);   // Return is the primary button
    }
    EXPECT_TRUE(finished.empty());

    g->backButton()->click();
    EXPECT_EQ(g->step(), 3);
    g->primaryButton()->click();
    QTest::keyClick(g.get(), Qt::Key_Return);
    EXPECT_EQ(finished, std::vector<bool>{true});
    g->middleButton()->click();   // "Để sau"
    EXPECT_EQ(finished, (std::vector<bool>{true, false}));
}

// What users run: the cross-fade between pages plays out, page after page, to the end.
TEST_F(Onboarding, StepsThroughEveryPageWithAnimations)
{
    Motion::setEnabled(true);
    auto g = make();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QWidget* before = g->page();
        QTest::keyClick(g.get(), Qt::Key_Return);
        ASSERT_EQ(g->step(), i + 1);
        QPointer<QWidget> old(before);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !old; }, 3000));   // the faded page is gone
        EXPECT_FALSE(g->page()->graphicsEffect());
    }
    g->backButton()->click();
    QTest::qWait(350);
    EXPECT_EQ(g->step(), 3);
    g->primaryButton()->click();
    QTest::qWait(350);
    QTest::keyClick(g.get(), Qt::Key_Return);
    EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(Onboarding, SkippingFromAnyEarlyPage)
{
    for (int step = 0; step < 4; ++step) {
        finished.clear();
        auto g = make();
        for (int i = 0; i < step; ++i)
            g->primaryButton()->click();
        g->middleButton()->click();
        EXPECT_EQ(finished, std::vector<bool>{false}) << step;
    }
}

TEST_F(Onboarding, AccessPageFollowsTheSystemLive)
{
    *system.access = true;
    auto g = make();
    g->primaryButton()->click();
    g->primaryButton()->click();
    EXPECT_TRUE(texts(g->page()).contains(QString::fromUtf8("Đã có quyền")));
    EXPECT_FALSE(g->page()->findChild<PillButton*>(QStringLiteral("openSettings")));

    *system.access = false;   // revoked while the page shows
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g->access(); }, 3000));
    EXPECT_TRUE(texts(g->page()).contains(QString::fromUtf8("Chưa có quyền")));
    EXPECT_TRUE(g->page()->findChild<PillButton*>(QStringLiteral("openSettings")));
    // The wording names this platform, never macOS.
    for (const QString& t : texts(g->page()))
        EXPECT_FALSE(t.contains(QStringLiteral("macOS"))) << t.toStdString();
}

TEST_F(Onboarding, TestHomeShowsNoAccessAndChangesNoLoginItem)
{
    FakeHome home;
    *system.access = true;
    *system.login = true;
    auto g = make();
    EXPECT_FALSE(g->access());
    EXPECT_TRUE(g->atLogin());   // the real registration still shows
    QTest::qWait(1200);          // a re-check leaves the test home's answer alone
    EXPECT_FALSE(g->access());
    for (int i = 0; i < 3; ++i)
        g->primaryButton()->click();
    ASSERT_TRUE(g->loginToggle());
    g->loginToggle()->click();
    EXPECT_TRUE(system.asked->empty());
    EXPECT_TRUE(g->loginToggle()->isOn());
}

TEST_F(Onboarding, LoginSwitchShowsWhatTheSystemReports)
{
    auto g = make();
    for (int i = 0; i < 3; ++i)
        g->primaryButton()->click();
    Toggle* toggle = g->loginToggle();
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isOn());
    toggle->click();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(g->atLogin());

    *system.refuse = true;   // a refused change springs back
    toggle->click();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(*system.asked, (std::vector<bool>{true, false}));
}
