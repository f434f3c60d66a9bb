// What the app keeps of its own while a test home is in use stays inside it: its settings,
// Qt's file dialog state, the place the autostart button opens.
#include "engine/Env.h"
#include "platform/Platform.h"
#include "support/FakeHome.h"
#include "ui/optimization/OptimizationView.h"
#include "ui/shell/UserSettings.h"

#include "UiTest.h"

#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

struct TestHome : test::UiTest {};

bool inside(const QString& file, const std::filesystem::path& folder)
{
    return file.startsWith(QFile::decodeName(folder.c_str()) + u'/');
}

} // namespace

TEST_F(TestHome, SettingsAndTheAutostartPlaceAreTheTestHomes)
{
    // The test program itself: Qt's folders in test mode, user settings in a throw-away place.
    EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
    const QString real = QFile::decodeName((Platform::userHome() / ".config").c_str());
    EXPECT_FALSE(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName().startsWith(real));

    test::FakeHome home;
    UserSettings::instance().setOnboarded(true);
    EXPECT_TRUE(inside(UserSettings::fileName(), home.root())) << UserSettings::fileName().toStdString();
    EXPECT_TRUE(QFile::exists(UserSettings::fileName()));
    EXPECT_TRUE(UserSettings::instance().onboarded());
    UserSettings::instance().setOnboarded(false);

    const Platform::AutostartSettings place = OptimizationView::autostartPlace();
    EXPECT_TRUE(place.program.isEmpty());   // never the real session's settings page
    EXPECT_TRUE(inside(place.folder.toLocalFile(), home.root())) << place.folder.toString().toStdString();
}

TEST_F(TestHome, KeepingInsideTheTestHomeMovesQtsOwnFilesThere)
{
    test::FakeHome home;
    UserSettings::keepInsideTestHome();
    QFileDialog dialog;   // keeps its state in QtProject.conf when it goes
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    dialog.reject();
    EXPECT_TRUE(inside(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(), home.root()));
    // The home goes with this test: later ones get a throw-away place of their own again.
    static QTemporaryDir later;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, later.path());
}
