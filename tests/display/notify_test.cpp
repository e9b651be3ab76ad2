#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <vector>

#include "display/notify_dlg.h"
#include "display/notify_host.h"
#include "display/notify_slide.h"
#include "display/slide_worker.h"
#include "platform/window_message.h"
#include "wait_for.h"

namespace {

TEST(NotifyBottomEdge, IsThePanelTopOnlyForAPanelAtTheBottom) {
    const QRect rcScreen(0, 0, 1920, 1080);
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(0, 0, 1920, 1040)), 1040);
    EXPECT_EQ(NotifyBottomEdge(rcScreen, rcScreen), 1080);                  // no panel
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(0, 40, 1920, 1040)), 1080);  // at the top
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(60, 0, 1860, 1080)), 1080);  // on the left
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(0, 0, 1860, 1080)), 1080);   // on the right
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(0, 40, 1920, 1000)), 1040);  // top and bottom
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(60, 0, 1860, 1040)), 1040);  // left and bottom
}

TEST(NotifyBottomEdge, CountsFromTheTopOfAScreenAwayFromTheOrigin) {
    const QRect rcScreen(1920, 200, 1280, 1024);
    EXPECT_EQ(NotifyBottomEdge(rcScreen, rcScreen), 1224);
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(1920, 200, 1280, 984)), 1184);
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(1920, 230, 1280, 994)), 1224);  // at the top
    EXPECT_EQ(NotifyBottomEdge(rcScreen, QRect(1920, 230, 1280, 954)), 1184);  // top and bottom
}

// A 1920 x 1080 screen with a panel of 40 pixels at the bottom unless a test sets another;
// the host records each step.
class CRecordingHost : public QObject, public INotifyHost {
  public:
    QObject* HostObject() override { return this; }
    QRect ScreenRect() const override { return m_rcScreen; }
    QRect AvailableRect() const override { return m_rcAvailable; }
    void PrepareSlideIn() override { m_arrCalls.push_back("prepare"); }
    void MakeTopmost() override { m_arrCalls.push_back("topmost"); }
    void HidePopup() override { m_arrCalls.push_back("hide"); }
    void MovePopup(int nLeft, int nTop) override {
        m_arrLefts.push_back(nLeft);
        m_arrTops.push_back(nTop);
        m_nTop = nTop;
    }
    int PopupTop() const override { return m_nTop; }
    void Report(QEvent::Type type) override { m_arrReports.push_back(type); }
    std::mutex& SlideLock() override { return m_mutex; }

    // Serves the workers' steps until they are all done.
    void Serve(std::initializer_list<const CSlideWorker*> workers) {
        for (const CSlideWorker* pWorker : workers) {
            EXPECT_TRUE(WaitFor([pWorker] { return pWorker->IsFinished(); }));
        }
    }

    std::vector<const char*> m_arrCalls;
    std::vector<int> m_arrLefts;
    std::vector<int> m_arrTops;
    std::vector<QEvent::Type> m_arrReports;
    int m_nTop = 0;
    std::mutex m_mutex;
    QRect m_rcScreen{0, 0, 1920, 1080};
    QRect m_rcAvailable{0, 0, 1920, 1040};
};

std::vector<int> Range(int nFrom, int nTo, int nStep) {
    std::vector<int> arr;
    for (int n = nFrom; n != nTo + nStep; n += nStep) {
        arr.push_back(n);
    }
    return arr;
}

TEST(NotifySlide, SlidesInAbovetheBottomPanelAndOutToTheScreenBottom) {
    CRecordingHost host;
    QElapsedTimer clock;
    clock.start();
    {
        CSlideWorker slideIn([&](const CSlideWorker& w) { NotifySlideInProc(host, w); });
        host.Serve({&slideIn});
    }
    // Paced so that people see it move, 120 one-pixel steps.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(host.m_arrCalls, (std::vector<const char*>{"prepare", "topmost"}));
    EXPECT_EQ(host.m_arrTops, Range(1040, 921, -1));
    EXPECT_EQ(host.m_arrLefts, std::vector<int>(120, 1680));
    EXPECT_EQ(host.m_arrReports, std::vector<QEvent::Type>{WM_NOTIFY_SHOWN});

    host.m_arrTops.clear();
    {
        CSlideWorker slideOut([&](const CSlideWorker& w) { NotifySlideOutProc(host, w); });
        host.Serve({&slideOut});
    }
    EXPECT_EQ(host.m_arrTops, Range(921, 1079, 1));
    EXPECT_EQ(host.m_arrReports, (std::vector<QEvent::Type>{WM_NOTIFY_SHOWN, WM_NOTIFY_HIDDEN}));
    EXPECT_EQ(host.m_arrCalls, (std::vector<const char*>{"prepare", "topmost", "hide"}));
}

TEST(NotifySlide, RisesInTheCornerOfAScreenAwayFromTheOriginAbovePanelsTopAndBottom) {
    CRecordingHost host;
    host.m_rcScreen = QRect(1920, 200, 1280, 1024);
    host.m_rcAvailable = QRect(1920, 230, 1280, 954);
    {
        CSlideWorker slideIn([&](const CSlideWorker& w) { NotifySlideInProc(host, w); });
        host.Serve({&slideIn});
    }
    EXPECT_EQ(host.m_arrTops, Range(1184, 1065, -1));
    EXPECT_EQ(host.m_arrLefts, std::vector<int>(120, 2960));
    host.m_arrTops.clear();
    host.m_arrLefts.clear();
    {
        CSlideWorker slideOut([&](const CSlideWorker& w) { NotifySlideOutProc(host, w); });
        host.Serve({&slideOut});
    }
    EXPECT_EQ(host.m_arrTops, Range(1065, 1223, 1));
    EXPECT_EQ(host.m_arrLefts, std::vector<int>(159, 2960));
    EXPECT_EQ(host.m_arrCalls, (std::vector<const char*>{"prepare", "topmost", "hide"}));
}

TEST(NotifySlide, ASlideOutWaitsForASlideInStillMoving) {
    CRecordingHost host;
    CSlideWorker slideIn([&](const CSlideWorker& w) { NotifySlideInProc(host, w); });
    // Each step waits for this thread, so the slide stands still once the loop has returned.
    ASSERT_TRUE(WaitFor([&] { return host.m_arrTops.size() >= 10u; }));
    CSlideWorker slideOut([&](const CSlideWorker& w) { NotifySlideOutProc(host, w); });
    host.Serve({&slideIn, &slideOut});
    std::vector<int> arrExpected = Range(1040, 921, -1);
    const std::vector<int> arrDown = Range(921, 1079, 1);
    arrExpected.insert(arrExpected.end(), arrDown.begin(), arrDown.end());
    EXPECT_EQ(host.m_arrTops, arrExpected);
    EXPECT_EQ(host.m_arrReports, (std::vector<QEvent::Type>{WM_NOTIFY_SHOWN, WM_NOTIFY_HIDDEN}));
}

TEST(NotifySlide, ACancelledSlideStopsAndReportsNothing) {
    CRecordingHost host;
    CSlideWorker slideIn([&](const CSlideWorker& w) { NotifySlideInProc(host, w); });
    // Each step waits for this thread, so the slide stands still once the loop has returned.
    ASSERT_TRUE(WaitFor([&] { return host.m_arrTops.size() >= 5u; }));
    slideIn.Cancel();
    host.Serve({&slideIn});
    EXPECT_LT(host.m_arrTops.size(), 120u);
    EXPECT_TRUE(host.m_arrReports.empty());
}

class CClickOwner : public QObject {
  public:
    bool event(QEvent* pEvent) override {
        if (pEvent->type() == WM_NOTIFY_CLICKED) {
            ++m_nClicks;
            return true;
        }
        return QObject::event(pEvent);
    }
    int m_nClicks = 0;
};

TEST(NotifyDlg, OnlyItsBottomRightCornerIsClickable) {
    CClickOwner owner;
    CNotifyDlg popup(&owner);
    popup.show();
    EXPECT_EQ(popup.size(), QSize(240, 120));
    struct Case {
        QPoint pt;
        int nClicks;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {{171, 91}, 1, Qt::PointingHandCursor}, {{239, 119}, 1, Qt::PointingHandCursor},
        {{170, 100}, 0, Qt::ArrowCursor},       {{200, 90}, 0, Qt::ArrowCursor},
        {{10, 10}, 0, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x() << "," << c.pt.y());
        owner.m_nClicks = 0;
        QMouseEvent move(QEvent::MouseMove, c.pt, popup.mapToGlobal(c.pt), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &move);
        EXPECT_EQ(popup.cursor().shape(), c.cursor);
        QMouseEvent press(QEvent::MouseButtonPress, c.pt, popup.mapToGlobal(c.pt), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &press);
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.m_nClicks, c.nClicks);
    }
}

}  // namespace
