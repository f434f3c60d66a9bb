#include "ui/smart/SmartView.h"

#include "ui/UiTest.h"
#include "models/AppState.h"
#include "models/ByteSize.h"
#include "support/FakeHome.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/IntroView.h"
#include "ui/design/ProgressScreen.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/smart/SmartCard.h"

#include <QLabel>
#include <QTest>

namespace fs = std::filesystem;
using namespace kelvra;
using Phase = ScanModel::Phase;

namespace {

struct SmartViewTest : test::UiTest {
    void SetUp() override
    {
        UiTest::SetUp();
        qunsetenv("KELVRA_MODULE");
    }
};

bool waitFor(const std::function<bool()>& pred) { return QTest::qWaitFor(pred, 15000); }

struct Shown {
    AppState app;
    SmartView view{app};
    Shown()
    {
        view.resize(900, 680);
        view.show();
    }
    template <typename T>
    T* content() const { return qobject_cast<T*>(view.content()); }
    bool resultsShown() const { return view.phase() == Phase::results && view.headlineLabel(); }
};

std::string plist(const std::string& label, const std::string& program)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Label</key><string>" + label
        + "</string><key>Program</key><string>" + program + "</string></dict></plist>";
}

} // namespace

TEST_F(SmartViewTest, FindsJunkAndCleansItFromTheResults)
{
    test::FakeHome home;
    const auto blob = home.file("Library/Caches/com.example.editor/blob.bin", 400'000);
    Shown s;
    auto* intro = s.content<IntroView>();
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->module(), ModuleID::smart);
    EXPECT_EQ(intro->features().size(), 3u);
    intro->button()->click();
    EXPECT_EQ(s.view.phase(), Phase::scanning);
    EXPECT_TRUE(s.content<ProgressScreen>());
    ASSERT_TRUE(waitFor([&] { return s.resultsShown(); }));

    const auto f = s.view.figures();
    ASSERT_GT(f.selectedSize, 0);
    EXPECT_EQ(s.view.headlineLabel()->text(), "Có thể dọn ngay " + byteSizeText(f.selectedSize));
    EXPECT_EQ(s.view.card(ModuleID::junk)->value(), byteSizeText(f.selectedSize));
    EXPECT_EQ(s.view.card(ModuleID::junk)->detail(), "Tìm thấy tổng cộng " + byteSizeText(f.foundSize));
    EXPECT_EQ(s.view.card(ModuleID::threats)->value(), QStringLiteral("Ổn"));
    EXPECT_EQ(s.view.card(ModuleID::threats)->detail(), QStringLiteral("Không thấy mục khởi chạy lạ"));
    EXPECT_EQ(s.view.orb()->text(), QStringLiteral("Dọn"));
    EXPECT_FALSE(s.view.accessBanner()->isVisible());

    // "Huỷ" leaves everything in place.
    s.view.orb()->click();
    auto* dialog = s.view.findChild<ScanConfirmation*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Dọn"));
    EXPECT_EQ(dialog->text(), ScanConfirmation::titleText(s.app.model(ModuleID::junk)->selectedItems()));
    // Its own longer message keeps the width of every confirmation, not five short lines.
    QCoreApplication::processEvents();
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(message);
    EXPECT_GE(message->width(), Dialog::kMessageWidth);
    EXPECT_LE(message->height(), 4 * message->fontMetrics().lineSpacing());
    QPointer<ScanConfirmation> watch(dialog);
    dialog->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return watch.isNull(); }));
    EXPECT_TRUE(fs::exists(blob));
    EXPECT_EQ(s.view.phase(), Phase::results);

    s.view.orb()->click();
    dialog = s.view.findChild<ScanConfirmation*>();
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return s.view.phase() == Phase::done; }));
    QCoreApplication::processEvents();
    auto* done = s.content<DoneScreen>();
    ASSERT_TRUE(done);
    const CleanReport& report = s.app.model(ModuleID::junk)->report();
    EXPECT_GT(report.freed, 0);
    EXPECT_EQ(done->headlineLabel()->text(), DoneScreen::headline(report));
    EXPECT_FALSE(fs::exists(blob));

    done->finishButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.view.phase(), Phase::idle);
    EXPECT_EQ(s.app.model(ModuleID::junk)->phase(), Phase::idle);
    EXPECT_EQ(s.app.model(ModuleID::threats)->phase(), Phase::idle);
}

TEST_F(SmartViewTest, NothingFoundThenAScanAgain)
{
    test::FakeHome home;
    Shown s;
    s.view.start();
    ASSERT_TRUE(waitFor([&] { return s.resultsShown(); }));
    EXPECT_EQ(s.view.headlineLabel()->text(), QStringLiteral("Máy tính đang gọn gàng"));
    EXPECT_EQ(s.view.card(ModuleID::junk)->value(), byteSizeText(0));
    EXPECT_EQ(s.view.card(ModuleID::junk)->detail(), "Tìm thấy tổng cộng " + byteSizeText(0));
    EXPECT_EQ(s.view.orb()->text(), QStringLiteral("Quét lại"));
    s.view.orb()->click();   // nothing selected: scans again
    EXPECT_EQ(s.view.phase(), Phase::scanning);
    ASSERT_TRUE(waitFor([&] { return s.resultsShown(); }));
}

TEST_F(SmartViewTest, ASuspiciousLaunchItemShowsOnTheProtectionCard)
{
    test::FakeHome home;
    home.file("Library/LaunchAgents/p.plist", plist("com.pirrit.agent", "/bin/sh"));
    Shown s;
    s.view.start();
    ASSERT_TRUE(waitFor([&] { return s.resultsShown(); }));
    EXPECT_EQ(s.view.figures().threats, 1);
    EXPECT_EQ(s.view.card(ModuleID::threats)->value(), QStringLiteral("1 mục"));
    EXPECT_EQ(s.view.card(ModuleID::threats)->detail(), QStringLiteral("Nên xem lại"));
    // The threat is only reported: the button offers a new scan, not a clean.
    EXPECT_EQ(s.view.orb()->text(), QStringLiteral("Quét lại"));
}

TEST_F(SmartViewTest, CardsOpenTheirModules)
{
    test::FakeHome home;
    Shown s;
    s.view.start();
    ASSERT_TRUE(waitFor([&] { return s.resultsShown(); }));
    int changes = 0;
    QObject::connect(&s.app, &AppState::selectionChanged, [&] { ++changes; });
    for (ModuleID m : {ModuleID::junk, ModuleID::threats, ModuleID::optimization}) {
        s.view.card(m)->click();
        EXPECT_EQ(s.app.selection(), m);
    }
    s.view.card(ModuleID::optimization)->click();   // already selected: no announcement
    EXPECT_EQ(changes, 3);
}

TEST_F(SmartViewTest, CancelReturnsToTheIntroAndAutoStartClearsItsFlag)
{
    test::FakeHome home;
    Shown s;
    s.app.setScanOnAppear(true);   // as the guide's "Quét lần đầu" does
    EXPECT_EQ(s.view.phase(), Phase::scanning);
    EXPECT_FALSE(s.app.scanOnAppear());
    auto* progress = s.content<ProgressScreen>();
    ASSERT_TRUE(progress);
    progress->stopButton()->click();
    EXPECT_EQ(s.view.phase(), Phase::idle);
    QTest::qWait(200);   // the cancelled scan finishing later changes nothing
    EXPECT_EQ(s.view.phase(), Phase::idle);
    ASSERT_TRUE(waitFor([&] { return s.app.model(ModuleID::junk)->phase() != Phase::scanning; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.view.phase(), Phase::idle);
}

TEST_F(SmartViewTest, HeadlineAndMemoryFigures)
{
    SmartView::Figures f;
    EXPECT_EQ(SmartView::headline(f), QStringLiteral("Máy tính đang gọn gàng"));
    f.selectedSize = 3'500'000;
    EXPECT_EQ(SmartView::headline(f), "Có thể dọn ngay " + byteSizeText(3'500'000));
}
