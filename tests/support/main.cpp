// Test entry shared by every test program: a QApplication (offscreen unless told otherwise)
// so models, coroutines and widgets all have their event loop.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A stray KELVRA_HOME from the caller's shell must never point tests at a real folder.
    qunsetenv("KELVRA_HOME");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
