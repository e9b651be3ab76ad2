#include <gtest/gtest.h>

#ifdef VORLANE_TEST_WITHOUT_GUI
#include <QCoreApplication>
#else
#include <QApplication>
#endif

#include "platform/process_end.h"

namespace {

int Run(int argc, char* argv[]) {
    // No test has a JACK server. Tried as an output where no other answers, GStreamer's JACK
    // sink opens the machine's JACK metadata under a lock that a process ending mid-way leaves
    // taken, and every later JACK client, another test's too, then waits for it for ever.
    qputenv("GST_PLUGIN_FEATURE_RANK", "jackaudiosink:NONE");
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

}  // namespace

// The players' and checks' threads are never joined; the process ends as the program's does.
int main(int argc, char* argv[]) {
    EndProcess(Run(argc, argv));
}
