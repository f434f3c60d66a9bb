/*
 * Drives the smart scan screen on a fake home directory, from its intro through scanning to the
 * results, and on to the done page or back to the intro. A test creates the fake home, then an app
 * state with a view on it, starts a scan by button, by start() or by the auto-start flag, and runs
 * the event loop until the results are visible. Where junk is planted, expected sizes are
 * formatted from the view's own figures. Orb buttons and cards are found by their Vietnamese
 * titles, so that wording is under test too.
 */
#include "ui/smart/SmartView.h"

#include "ui/Shown.h"
#include "ui/UiTest.h"
#include "models/AppState.h"
#include "models/ByteSize.h"
#include "support/FakeHome.h"
#include "ui/design/AccessBanner.h"
#include "ui/design/Buttons.h"
#include "ui/design/DoneScreen.h"
#include "ui/design/Logo.h"
#include "ui/design/ScanConfirmation.h"
#include "ui/smart/SmartCard.h"

#include <QLabel>
#include <QTest>

namespace fs = std::filesystem;
using namespace kelvra;
using test::labelShowing;
using test::shownButton;
using Phase = ScanModel::Phase;

namespace {

struct SmartViewTest : test::UiTest {
    void SetUp() override
    {
        UiTest::SetUp();
        // Cleared before a test body builds its AppState, so a value exported in the calling shell
        // cannot reach it.
        qunsetenv("KELVRA_MODULE");
    }
};

// Runs the event loop while polling and returns false after 15 seconds instead of failing by
// itself, so callers wrap it in ASSERT_TRUE.
bool waitFor(const std::function<bool()>& pred) { return QTest::qWaitFor(pred, 15000); }

struct Shown {
    // Must stay above view, which is built with a reference to it: members are destroyed in
    // reverse order, so the view goes first.
    AppState app;
    SmartView view{app};
    Shown()
    {
        view.resize(900, 680);
        view.show();
    }
    OrbButton* orb(const QString& title) { return shownButton<OrbButton>(&view, title); }
    // A result card, by the title a screen reader reads for it ("Dọn dẹp", "Bảo vệ", "Tốc độ").
    SmartCard* card(const QString& title) { return test::shownNamed<SmartCard>(&view, title); }
    // Asks for the phase and the visible hint together, so a phase that changes before its page is
    // on screen does not count yet.
    bool resultsShown()
    {
        return view.phase() == Phase::results
            && labelShowing(&view, QStringLiteral("Mở từng thẻ để xem chi tiết và thay đổi lựa chọn."));
    }
};

const QString kCleanup = QStringLiteral("Dọn dẹp");
const QString kProtection = QStringLiteral("Bảo vệ");
const QString kSpeed = QStringLiteral("Tốc độ");

// Both arguments are pasted into the XML unescaped, so neither may contain & or <.
std::string plist(const std::string& label, const std::string& program)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Label</key><string>" + label
        + "</string><key>Program</key><string>" + program + "</string></dict></plist>";
}

} // namespace

TEST_F(SmartViewTest, FindsJunkAndCleansItFromTheResults)
{
    // Created before Shown, so the fake home is in place when the app state is built and outlives
    // the view.
    test::FakeHome home;
    const auto blob = home.file("Library/Caches/com.example.editor/blob.bin", 400'000);
    Shown s;
    // The smart scan's intro: its title and picture, its three promises and "Quét".
    EXPECT_TRUE(labelShowing(&s.view, title(ModuleID::smart)));
    EXPECT_TRUE(test::shownOf<AssemblingLogo>(&s.view));
    for (const QString& feature : {kCleanup, kProtection, kSpeed})
        EXPECT_TRUE(labelShowing(&s.view, feature)) << feature.toStdString();
    ASSERT_TRUE(s.orb(QStringLiteral("Quét")));
    s.orb(QStringLiteral("Quét"))->click();
    EXPECT_EQ(s.view.phase(), Phase::scanning);
    EXPECT_TRUE(s.orb(QStringLiteral("Dừng")));
    ASSERT_TRUE(waitFor([&] { return s.resultsShown(); }));

    const auto f = s.view.figures();
    // Stops here on zero, because with nothing selected the screen has no "Dọn" button for the
    // steps below.
    ASSERT_GT(f.selectedSize, 0);
    EXPECT_TRUE(labelShowing(&s.view, "Có thể dọn ngay " + byteSizeText(f.selectedSize)));
    ASSERT_TRUE(s.card(kCleanup) && s.card(kProtection));
    EXPECT_EQ(s.card(kCleanup)->module(), ModuleID::junk);
    EXPECT_EQ(s.card(kCleanup)->value(), byteSizeText(f.selectedSize));
    EXPECT_EQ(s.card(kCleanup)->detail(), "Tìm thấy tổng cộng " + byteSizeText(f.foundSize));
    EXPECT_EQ(s.card(kProtection)->value(), QStringLiteral("Ổn"));
    EXPECT_EQ(s.card(kProtection)->detail(), QStringLiteral("Không thấy mục khởi chạy lạ"));
    EXPECT_TRUE(s.orb(QStringLiteral("Dọn")));
    EXPECT_FALSE(test::shownOf<AccessBanner>(&s.view));

    // "Huỷ" leaves everything in place.
    s.orb(QStringLiteral("Dọn"))->click();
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
    // Turns null when the dialog is destroyed, not merely hidden. Waiting for that also keeps the
    // next findChild from returning the cancelled dialog.
    QPointer<ScanConfirmation> watch(dialog);
    QAbstractButton* cancel = test::buttonOf(dialog, QStringLiteral("Huỷ"));
    ASSERT_TRUE(cancel);
    cancel->click();
    ASSERT_TRUE(waitFor([&] { return watch.isNull(); }));
    EXPECT_TRUE(fs::exists(blob));
    EXPECT_EQ(s.view.phase(), Phase::results);

    ASSERT_TRUE(s.orb(QStringLiteral("Dọn")));
    s.orb(QStringLiteral("Dọn"))->click();
    dialog = s.view.findChild<ScanConfirmation*>();
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return s.view.phase() == Phase::done; }));
    QCoreApplication::processEvents();
    OrbButton* finish = s.orb(QStringLiteral("Xong"));
    ASSERT_TRUE(finish);
    // A reference into the junk model, so it is read before "Xong" is pressed, which puts that
    // model back to idle.
    const CleanReport& report = s.app.model(ModuleID::junk)->report();
    EXPECT_GT(report.freed, 0);
    EXPECT_TRUE(labelShowing(&s.view, DoneScreen::headline(report)));
    EXPECT_FALSE(fs::exists(blob));

    finish->click();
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
    EXPECT_TRUE(labelShowing(&s.view, QStringLiteral("Máy tính đang gọn gàng")));
    ASSERT_TRUE(s.card(kCleanup));
    EXPECT_EQ(s.card(kCleanup)->value(), byteSizeText(0));
    EXPECT_EQ(s.card(kCleanup)->detail(), "Tìm thấy tổng cộng " + byteSizeText(0));
    EXPECT_FALSE(s.orb(QStringLiteral("Dọn")));
    ASSERT_TRUE(s.orb(QStringLiteral("Quét lại")));
    s.orb(QStringLiteral("Quét lại"))->click();   // nothing selected: scans again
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
    // The one planted agent gives a count of 1, which the card words as "1 mục", with advice to
    // look again in place of the all-clear detail.
    EXPECT_EQ(s.view.figures().threats, 1);
    ASSERT_TRUE(s.card(kProtection));
    EXPECT_EQ(s.card(kProtection)->module(), ModuleID::threats);
    EXPECT_EQ(s.card(kProtection)->value(), QStringLiteral("1 mục"));
    EXPECT_EQ(s.card(kProtection)->detail(), QStringLiteral("Nên xem lại"));
    // The threat is only reported: the button offers a new scan, not a clean.
    EXPECT_TRUE(s.orb(QStringLiteral("Quét lại")));
    EXPECT_FALSE(s.orb(QStringLiteral("Dọn")));
}

TEST_F(SmartViewTest, CardsOpenTheirModules)
{
    test::FakeHome home;
    Shown s;
    s.view.start();
    ASSERT_TRUE(waitFor([&] { return s.resultsShown(); }));
    int changes = 0;
    // The three clicks in the loop take the count to 1, 2 and 3, which holds only if the selection
    // does not start on junk.
    QObject::connect(&s.app, &AppState::selectionChanged, [&] { ++changes; });
    for (auto [card, m] : {std::pair{kCleanup, ModuleID::junk}, std::pair{kProtection, ModuleID::threats},
                           std::pair{kSpeed, ModuleID::optimization}}) {
        ASSERT_TRUE(s.card(card)) << card.toStdString();
        s.card(card)->click();
        EXPECT_EQ(s.app.selection(), m);
    }
    s.card(kSpeed)->click();   // already selected: no announcement
    EXPECT_EQ(changes, 3);
}

TEST_F(SmartViewTest, CancelReturnsToTheIntroAndAutoStartClearsItsFlag)
{
    test::FakeHome home;
    Shown s;
    // The view is already on screen, so it has to react to the flag itself. The scan must be
    // running when the call returns, with the flag cleared so one request starts one scan.
    s.app.setScanOnAppear(true);   // as the guide's "Quét lần đầu" does
    EXPECT_EQ(s.view.phase(), Phase::scanning);
    EXPECT_FALSE(s.app.scanOnAppear());
    OrbButton* stop = s.orb(QStringLiteral("Dừng"));
    ASSERT_TRUE(stop);
    stop->click();
    EXPECT_EQ(s.view.phase(), Phase::idle);
    QTest::qWait(200);   // the cancelled scan finishing later changes nothing
    EXPECT_EQ(s.view.phase(), Phase::idle);
    // The scan may outlast the fixed wait, so this waits for the junk model itself to stop, then
    // delivers queued events before the last check.
    ASSERT_TRUE(waitFor([&] { return s.app.model(ModuleID::junk)->phase() != Phase::scanning; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.view.phase(), Phase::idle);
}

TEST_F(SmartViewTest, HeadlineAndMemoryFigures)
{
    // Default figures have nothing selected and get the tidy headline; 3'500'000 selected bytes
    // switch it to the amount. The function is static, so no view is needed.
    SmartView::Figures f;
    EXPECT_EQ(SmartView::headline(f), QStringLiteral("Máy tính đang gọn gàng"));
    f.selectedSize = 3'500'000;
    EXPECT_EQ(SmartView::headline(f), "Có thể dọn ngay " + byteSizeText(3'500'000));
}
