#include <gtest/gtest.h>

#ifdef VORLANE_TEST_WITHOUT_GUI
#include <QCoreApplication>
#else
#include <QApplication>
#endif

int main(int argc, char* argv[]) {
#ifdef VORLANE_TEST_WITHOUT_GUI
    QCoreApplication application(argc, argv);
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
