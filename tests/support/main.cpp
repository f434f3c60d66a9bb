// Test entry shared by every test program: a QApplication (offscreen unless told otherwise)
// so models, coroutines and widgets all have their event loop.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A stray KELVRA_HOME from the caller's shell must never point tests at a real folder.
    qunsetenv("KELVRA_HOME");
    // Nor the caller's XDG folders: a freedesktop-styled fake home takes its defaults inside
    // itself unless a test points them into its own temporary folder.
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS"})
        qunsetenv(name);
    // Qt's own files (QStandardPaths' folders, the file dialog's QtProject.conf) and every
    // user-scope QSettings go to throw-away places, never the real home.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
