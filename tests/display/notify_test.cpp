/*
 * Checks a 240 by 120 popup that rises in the lower right corner of the screen, and the slider
 * that moves it. The slider tests give it a recording host, a hand-moved clock and hand-fired
 * timers, so a slide advances only when a test moves the clock and fires the timer, and each
 * position it asks for can be compared with an exact list of rows. The popup tests send mouse
 * events straight to a real widget, then look at its cursor, its signals and the pixels it draws.
 * Tests that depend on language or picture change the global language and the current directory
 * for the life of one helper object, which puts them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <memory>
#include <utility>
#include <vector>

#include "display/notify_dlg.h"
#include "display/notify_host.h"
#include "display/notify_slide.h"
#include "display/notify_slider.h"
#include "fake_boot_clock.h"
#include "manual_timers.h"
#include "module_guard.h"
#include "test_paths.h"
#include "text/language.h"

namespace {

// A 1920 x 1080 screen with a panel of 40 pixels at the bottom unless a test sets another;
// the host records each step.
class CRecordingHost : public INotifyHost {
  public:
    QRect ScreenRect() const override { return m_rcScreen; }
    QRect AvailableRect() const override { return m_rcAvailable; }
    void PrepareSlideIn() override { m_arrCalls.push_back("prepare"); }
    void MakeTopmost() override { m_arrCalls.push_back("topmost"); }
    void HidePopup() override { m_arrCalls.push_back("hide"); }
    // Each move is kept in order, and the last top is what PopupTop gives back, so a slide-out
    // that follows a slide-in finds the popup where that one left it. Before the first move the
    // top is 0.
    void MovePopup(int nLeft, int nTop) override {
        m_arrLefts.push_back(nLeft);
        m_arrTops.push_back(nTop);
        m_nTop = nTop;
    }
    int PopupTop() const override { return m_nTop; }

    std::vector<const char*> m_arrCalls;
    std::vector<int> m_arrLefts;
    std::vector<int> m_arrTops;
    int m_nTop = 0;
    // QRect counts its last row inside the rectangle, so this screen ends at row 1079 and the free
    // area below at row 1039. The expected rows in the tests follow from that.
    QRect m_rcScreen{0, 0, 1920, 1080};
    QRect m_rcAvailable{0, 0, 1920, 1040};
};

// Both ends belong to the result: Range(1039, 920, -1) holds 120 values and Range(920, 1079, 1)
// holds 160. The loop ends only when n lands exactly on nTo + nStep, so nStep must point from
// nFrom towards nTo and divide the distance evenly.
std::vector<int> Range(int nFrom, int nTo, int nStep) {
    std::vector<int> arr;
    for (int n = nFrom; n != nTo + nStep; n += nStep) {
        arr.push_back(n);
    }
    return arr;
}

// A slider on a clock and a timer that move only when the test says, with what it reports.
class NotifySlider : public ::testing::Test {
  protected:
    NotifySlider() {
        QObject::connect(&m_slider, &CNotifySlider::Shown,
                         [this] { m_arrReports.push_back("shown"); });
        QObject::connect(&m_slider, &CNotifySlider::Hidden,
                         [this] { m_arrReports.push_back("hidden"); });
    }
    // Time passes, and the slider's timer fires, if it runs.
    void Pass(int nMs) {
        // The clock moves before the timer fires, so the tick already sees the new time. Pass(0)
        // is a tick with no time gone by, which is how a slide makes its first step.
        m_clock.Advance(nMs);
        m_timers.Fire(kSlideTimerId);
    }
    // Every slide asked for runs to its end.
    void Finish() {
        // The first round passes no time and lets a requested slide begin; later rounds of 500 ms
        // each outlast the 400 ms of a 120-step slide. The limit of 8 rounds keeps a slider that
        // never stops its timer from hanging the test.
        for (int k = 0; k < 8 && m_timers.IsActive(kSlideTimerId); ++k) {
            Pass(k == 0 ? 0 : 500);
        }
        // A failed ASSERT in a helper leaves only the helper, so the calling test still goes on to
        // its own checks.
        ASSERT_FALSE(m_timers.IsActive(kSlideTimerId));
    }

    CRecordingHost m_host;
    CFakeBootClock m_clock;
    CManualTimers m_timers;
    // Declared after the host, the clock and the timers because it is built from them; members are
    // destroyed in reverse order, so it also goes before them.
    CNotifySlider m_slider{m_host, m_clock, m_timers.Factory()};
    std::vector<const char*> m_arrReports;
};

TEST_F(NotifySlider, SlidesInAbovetheBottomPanelAndOutToTheScreenBottom) {
    m_slider.SlideIn();
    // Nothing moves before the step that asked for the slide is over.
    EXPECT_TRUE(m_host.m_arrCalls.empty());
    Finish();
    EXPECT_EQ(m_host.m_arrCalls, (std::vector<const char*>{"prepare", "topmost"}));
    // The first step shows the popup's top row on row 1039, the last free one. The last step puts
    // the top at 1039 + 1 - 120 = 920, which makes 120 moves.
    EXPECT_EQ(m_host.m_arrTops, Range(1039, 920, -1));
    // The left edge stays at 1920 - 240 = 1680 for every step; the slide is purely vertical.
    EXPECT_EQ(m_host.m_arrLefts, std::vector<int>(120, 1680));
    EXPECT_EQ(m_arrReports, std::vector<const char*>{"shown"});

    m_host.m_arrTops.clear();
    m_slider.SlideOut();
    Finish();
    // The way out starts with the row the popup already stands on and runs past the panel to the
    // screen's last row, 1079, so it takes 160 moves against 120 on the way in.
    EXPECT_EQ(m_host.m_arrTops, Range(920, 1079, 1));
    EXPECT_EQ(m_arrReports, (std::vector<const char*>{"shown", "hidden"}));
    // The calls were not cleared between the slides, so this is the whole history: the slide-out
    // adds only the hiding.
    EXPECT_EQ(m_host.m_arrCalls, (std::vector<const char*>{"prepare", "topmost", "hide"}));
}

TEST_F(NotifySlider, RisesInTheCornerOfAScreenAwayFromTheOriginAbovePanelsTopAndBottom) {
    // The screen covers rows 200 to 1223 and columns 1920 to 3199, the free area rows 230 to 1183.
    // The popup therefore ends with its top at 1184 - 120 = 1064 and its left at 3200 - 240 =
    // 2960.
    m_host.m_rcScreen = QRect(1920, 200, 1280, 1024);
    m_host.m_rcAvailable = QRect(1920, 230, 1280, 954);
    m_slider.SlideIn();
    Finish();
    EXPECT_EQ(m_host.m_arrTops, Range(1183, 1064, -1));
    EXPECT_EQ(m_host.m_arrLefts, std::vector<int>(120, 2960));
    m_host.m_arrTops.clear();
    m_host.m_arrLefts.clear();
    m_slider.SlideOut();
    Finish();
    EXPECT_EQ(m_host.m_arrTops, Range(1064, 1223, 1));
    EXPECT_EQ(m_host.m_arrLefts, std::vector<int>(160, 2960));
    EXPECT_EQ(m_host.m_arrCalls, (std::vector<const char*>{"prepare", "topmost", "hide"}));
}

// Where the slide-in leaves the popup: its lowest row on the last row above a bottom panel, else
// on the screen's last row, whatever docks at the top or the sides; in the screen's right
// corner and wholly on the screen. It rises a pixel a step from just below that row, so that
// its first step shows its top row there.
TEST(NotifySliderEnd, LeavesTheLowestRowOnTheLastFreeRowOfTheScreen) {
    struct Case {
        const char* pszName;
        QRect rcScreen;
        QRect rcAvailable;
        int nLowestRow;
    };
    const QRect rcScreen(0, 0, 1920, 1080);
    const QRect rcAway(1920, 200, 1280, 1024);
    const QRect rcAbove(-1280, -1024, 1280, 1024);
    // The expected row is top + height - 1 of the area that counts. For the screen above the
    // origin with a bottom panel that is -1024 + 1000 - 1 = -25, so negative rows must work like
    // others. An empty free area falls back to the screen's last row.
    const Case cases[] = {
        {"no panel", rcScreen, rcScreen, 1079},
        {"a panel at the bottom", rcScreen, {0, 0, 1920, 1040}, 1039},
        {"a panel at the top", rcScreen, {0, 40, 1920, 1040}, 1079},
        {"a panel on the left", rcScreen, {60, 0, 1860, 1080}, 1079},
        {"a panel on the right", rcScreen, {0, 0, 1860, 1080}, 1079},
        {"panels at the top and the bottom", rcScreen, {0, 40, 1920, 1000}, 1039},
        {"panels on the left and at the bottom", rcScreen, {60, 0, 1860, 1040}, 1039},
        {"no free area known", rcScreen, QRect(), 1079},
        {"away from the origin", rcAway, rcAway, 1223},
        {"away from the origin, a panel at the bottom", rcAway, {1920, 200, 1280, 984}, 1183},
        {"away from the origin, a panel at the top", rcAway, {1920, 230, 1280, 994}, 1223},
        {"away from the origin, panels at the top and the bottom",
         rcAway,
         {1920, 230, 1280, 954},
         1183},
        {"above and left of the origin", rcAbove, rcAbove, -1},
        {"above and left of the origin, a panel at the bottom",
         rcAbove,
         {-1280, -1024, 1280, 1000},
         -25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(NotifyBottomEdge(c.rcScreen, c.rcAvailable), c.nLowestRow);

        CRecordingHost host;
        host.m_rcScreen = c.rcScreen;
        host.m_rcAvailable = c.rcAvailable;
        CFakeBootClock clock;
        CManualTimers timers;
        CNotifySlider slider(host, clock, timers.Factory());
        slider.SlideIn();
        // The first tick starts the slide at time zero; after 400 ms more a single late tick makes
        // all the remaining steps and ends it.
        timers.Fire(kSlideTimerId);
        clock.Advance(400);
        timers.Fire(kSlideTimerId);
        ASSERT_FALSE(slider.IsSliding());

        EXPECT_EQ(host.m_arrTops, Range(c.nLowestRow, c.nLowestRow + 1 - CNotifyDlg::kHeight, -1));
        // The last recorded position is where the popup rests. With no panel its top is 1079 + 1 -
        // 120 = 960, and its bottom row is 1079 again.
        const QRect rcPopup(host.m_arrLefts.back(), host.m_arrTops.back(), CNotifyDlg::kWidth,
                            CNotifyDlg::kHeight);
        EXPECT_EQ(rcPopup.bottom(), c.nLowestRow);
        EXPECT_EQ(rcPopup.right(), c.rcScreen.right());
        EXPECT_TRUE(c.rcScreen.contains(rcPopup));
        // An empty QRect has its bottom at -1, which no popup on the main screen could stay above,
        // so the case without a known free area skips this check.
        if (!c.rcAvailable.isEmpty()) {
            EXPECT_LE(rcPopup.bottom(), c.rcAvailable.bottom()) << "on the panel";
        }
    }
}

// 120 steps of a pixel at 300 a second: the slide takes 400 ms whatever the timer's lateness,
// which only makes the steps due come together.
TEST_F(NotifySlider, KeepsItsPaceOnTheClockAndEndsOnTime) {
    m_slider.SlideIn();
    Pass(0);
    EXPECT_EQ(m_host.m_arrTops.size(), 1u);
    // At 300 steps a second, 3 ms are 0.9 of a step, so nothing moves; at 4 ms it is 1.2 and the
    // second position is due.
    Pass(3);
    EXPECT_EQ(m_host.m_arrTops.size(), 1u);
    Pass(1);  // 4 ms
    EXPECT_EQ(m_host.m_arrTops.size(), 2u);
    Pass(96);  // 100 ms, a late tick
    // 100 ms are 30 steps, and with the one made at time zero that gives 31 positions, 1039 down
    // to 1009. The late tick still visits each row between instead of jumping.
    EXPECT_EQ(m_host.m_arrTops, Range(1039, 1009, -1));
    Pass(299);  // 399 ms: the last step has been made but its time is not over
    // 399 ms are 119.7 steps: 119 whole ones and the first make 120. The slide counts as running
    // until the full 400 ms are over, and only then is it reported.
    EXPECT_EQ(m_host.m_arrTops.size(), 120u);
    EXPECT_TRUE(m_arrReports.empty());
    EXPECT_TRUE(m_slider.IsSliding());
    Pass(1);
    EXPECT_EQ(m_arrReports, std::vector<const char*>{"shown"});
    EXPECT_FALSE(m_slider.IsSliding());
    EXPECT_FALSE(m_timers.IsActive(kSlideTimerId));
}

TEST_F(NotifySlider, ASlideOutWaitsForASlideInStillMoving) {
    m_slider.SlideIn();
    Pass(0);
    Pass(30);
    // 30 ms are 9 steps, plus the one at time zero.
    ASSERT_EQ(m_host.m_arrTops.size(), 10u);
    m_slider.SlideOut();
    Finish();
    // The interrupted slide-in still runs up to 920 before the way down begins. Row 920 appears
    // twice in a row, as the last step up and the first step down.
    std::vector<int> arrExpected = Range(1039, 920, -1);
    const std::vector<int> arrDown = Range(920, 1079, 1);
    arrExpected.insert(arrExpected.end(), arrDown.begin(), arrDown.end());
    EXPECT_EQ(m_host.m_arrTops, arrExpected);
    EXPECT_EQ(m_arrReports, (std::vector<const char*>{"shown", "hidden"}));
}

TEST_F(NotifySlider, WithoutATimerThePopupIsPutInPlaceAtOnce) {
    // The timer now refuses to start. No tick is fired in this test, so every move and report must
    // happen inside SlideIn and SlideOut themselves.
    m_timers.m_mapFailing[kSlideTimerId] = true;
    m_slider.SlideIn();
    EXPECT_EQ(m_host.m_arrTops, Range(1039, 920, -1));
    EXPECT_EQ(m_arrReports, std::vector<const char*>{"shown"});
    m_slider.SlideOut();
    EXPECT_EQ(m_host.m_arrCalls, (std::vector<const char*>{"prepare", "topmost", "hide"}));
    EXPECT_EQ(m_arrReports, (std::vector<const char*>{"shown", "hidden"}));
}

TEST(NotifySliderLife, ASliderDestroyedMidSlideStopsAndReportsNothing) {
    CRecordingHost host;
    CFakeBootClock clock;
    CManualTimers timers;
    int nReports = 0;
    {
        // The inner scope destroys the slider while the host, the clock and the timers live on, so
        // what it left behind can be checked afterwards.
        CNotifySlider slider(host, clock, timers.Factory());
        QObject::connect(&slider, &CNotifySlider::Shown, [&] { ++nReports; });
        slider.SlideIn();
        timers.Fire(kSlideTimerId);
        clock.Advance(100);
        timers.Fire(kSlideTimerId);
    }
    // Fewer than 120 moves shows that the slide really was unfinished; 100 ms allow about 31.
    EXPECT_LT(host.m_arrTops.size(), 120u);
    EXPECT_FALSE(timers.IsActive(kSlideTimerId));
    EXPECT_EQ(nReports, 0);
}

TEST(NotifyDlg, OnlyItsBottomRightCornerIsClickable) {
    CNotifyDlg popup;
    int nClicks = 0;
    QObject::connect(&popup, &CNotifyDlg::Clicked, [&] { ++nClicks; });
    popup.show();
    EXPECT_EQ(popup.size(), QSize(240, 120));
    struct Case {
        QPoint pt;
        int nClicks;
        Qt::CursorShape cursor;
    };
    // The first two points are the inner and outer ends of the clickable corner. Column 170 and
    // row 90 lie just one pixel outside it.
    const Case cases[] = {
        {{171, 91}, 1, Qt::PointingHandCursor}, {{239, 119}, 1, Qt::PointingHandCursor},
        {{170, 100}, 0, Qt::ArrowCursor},       {{200, 90}, 0, Qt::ArrowCursor},
        {{10, 10}, 0, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x() << "," << c.pt.y());
        nClicks = 0;
        // The move comes before the press because the cursor shape follows the pointer's movement.
        // sendEvent delivers at once, so the cursor can be read on the next line.
        QMouseEvent move(QEvent::MouseMove, c.pt, popup.mapToGlobal(c.pt), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &move);
        EXPECT_EQ(popup.cursor().shape(), c.cursor);
        QMouseEvent press(QEvent::MouseButtonPress, c.pt, popup.mapToGlobal(c.pt), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &press);
        // Runs whatever the press has put in the event queue, so a click reported later than the
        // press itself is counted too.
        QCoreApplication::processEvents();
        EXPECT_EQ(nClicks, c.nClicks);
    }
}

// The popup in one language, drawn over its picture from the program's folder.
class CLanguagePopup {
  public:
    // The language is switched in the initializer list and the directory before the popup is made,
    // so its constructor already runs with both. Relative picture paths depend on the current
    // directory.
    explicit CLanguagePopup(int nLanguage)
        : m_nPreviousLanguage(std::exchange(g_nLanguage, nLanguage)),
          m_strPreviousDir(QDir::currentPath()) {
        if (nLanguage == LanguageEnglish) {
            m_pEnglish = std::make_unique<CEnglishModuleGuard>();
        }
        QDir::setCurrent(PathIn(kProgramDir));
        m_pPopup = std::make_unique<CNotifyDlg>();
        m_pPopup->m_strName = QStringLiteral("Tea");
    }
    // The popup goes first, while its language and directory still hold; only then are the
    // previous ones put back for the tests that follow.
    ~CLanguagePopup() {
        m_pPopup.reset();
        QDir::setCurrent(m_strPreviousDir);
        g_nLanguage = m_nPreviousLanguage;
    }
    CLanguagePopup(const CLanguagePopup&) = delete;
    CLanguagePopup& operator=(const CLanguagePopup&) = delete;

    CNotifyDlg& Popup() { return *m_pPopup; }
    // Grabbing paints the widget anew, so a field changed just before shows up without an update.
    // One opaque format for all pictures keeps alpha out of the comparison.
    QImage Picture() { return m_pPopup->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  private:
    int m_nPreviousLanguage;
    QString m_strPreviousDir;
    std::unique_ptr<CEnglishModuleGuard> m_pEnglish;
    std::unique_ptr<CNotifyDlg> m_pPopup;
};

// Moves the pointer to the point and then presses there, as a real mouse would, so hover state and
// cursor match the place. It leaves the event queue alone; callers that count signals run it
// themselves.
void Press(CNotifyDlg& popup, const QPoint& pt) {
    QMouseEvent move(QEvent::MouseMove, pt, popup.mapToGlobal(pt), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&popup, &move);
    QMouseEvent press(QEvent::MouseButtonPress, pt, popup.mapToGlobal(pt), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&popup, &press);
}

// The pixels of rc in which two pictures differ.
int DifferingPixels(const QImage& first, const QImage& second, const QRect& rc) {
    int nDiffering = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y) {
        for (int x = rc.left(); x <= rc.right(); ++x) {
            nDiffering += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
        }
    }
    return nDiffering;
}

TEST(NotifyDlg, TheSnoozeLinkBesideTheCornerSnoozesAndIsDrawnWhereItIsClicked) {
    for (int nLanguage : {int{LanguageChinese}, int{LanguageEnglish}}) {
        SCOPED_TRACE(testing::Message() << "language " << nLanguage);
        CLanguagePopup language(nLanguage);
        CNotifyDlg& popup = language.Popup();
        int nClicks = 0;
        int nSnoozes = 0;
        QObject::connect(&popup, &CNotifyDlg::Clicked, [&] { ++nClicks; });
        QObject::connect(&popup, &CNotifyDlg::SnoozeClicked, [&] { ++nSnoozes; });
        popup.show();

        const QRect rcLink = popup.SnoozeArea();
        // Left of the corner's button, on its row, inside the window, sharing no point with it.
        ASSERT_TRUE(QRect(0, 0, 240, 120).contains(rcLink)) << rcLink.x() << "," << rcLink.y();
        EXPECT_GE(rcLink.width(), 30);
        EXPECT_GE(rcLink.height(), 16);
        EXPECT_GE(rcLink.right(), 160);
        // The window ends at row 119 and the corner's button starts at row 91, so a bottom below
        // row 100 puts the link on rows the button also covers.
        EXPECT_GT(rcLink.bottom(), 100);
        for (int y = rcLink.top(); y <= rcLink.bottom(); ++y) {
            for (int x = rcLink.left(); x <= rcLink.right(); ++x) {
                ASSERT_FALSE(CNotifyDlg::IsInClickArea(QPoint(x, y))) << x << "," << y;
            }
        }

        struct Case {
            QPoint pt;
            int nSnoozes;
            int nClicks;
            Qt::CursorShape cursor;
        };
        // The link's own corner pixels must react and those one pixel to the left, above or below
        // must not. Each case checks both counters, so a press can never raise the wrong signal or
        // both.
        const Case cases[] = {
            {rcLink.center(), 1, 0, Qt::PointingHandCursor},
            {rcLink.topLeft(), 1, 0, Qt::PointingHandCursor},
            {rcLink.bottomRight(), 1, 0, Qt::PointingHandCursor},
            {rcLink.topLeft() - QPoint(1, 0), 0, 0, Qt::ArrowCursor},
            {rcLink.topLeft() - QPoint(0, 1), 0, 0, Qt::ArrowCursor},
            {rcLink.bottomRight() + QPoint(0, 1), 0, 0, Qt::ArrowCursor},
            {{200, 104}, 0, 1, Qt::PointingHandCursor},
            {{171, 91}, 0, 1, Qt::PointingHandCursor},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.pt.x() << "," << c.pt.y());
            nClicks = nSnoozes = 0;
            Press(popup, c.pt);
            QCoreApplication::processEvents();
            EXPECT_EQ(popup.cursor().shape(), c.cursor);
            EXPECT_EQ(nSnoozes, c.nSnoozes);
            EXPECT_EQ(nClicks, c.nClicks);
        }

        // The link's text lies inside what takes its clicks, and the pointer over it lights
        // it up there alone.
        Press(popup, QPoint(20, 20));
        const QImage normal = language.Picture();
        QMouseEvent over(QEvent::MouseMove, rcLink.center(), popup.mapToGlobal(rcLink.center()),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &over);
        const QImage hovered = language.Picture();
        EXPECT_GT(DifferingPixels(normal, hovered, rcLink), 40);
        // Equal counts for the whole picture and for the link's rectangle mean that not one pixel
        // outside the link changed.
        EXPECT_EQ(DifferingPixels(normal, hovered, normal.rect()),
                  DifferingPixels(normal, hovered, rcLink));
    }
}

TEST(NotifyDlg, TellsWhenTheTimeWasUpInItsTopCornerInBothLanguages) {
    for (int nLanguage : {int{LanguageChinese}, int{LanguageEnglish}}) {
        SCOPED_TRACE(testing::Message() << "language " << nLanguage);
        CLanguagePopup language(nLanguage);
        CNotifyDlg& popup = language.Popup();
        popup.show();
        // Taken before a time is set; both times below are compared with this same picture.
        const QImage without = language.Picture();
        // A short time and a long one, as locales write them; each stays inside the window.
        for (const QString& strTime :
             {QStringLiteral("9:41"), QStringLiteral("Time was up at 11:59:59 nachm. und mehr")}) {
            popup.m_strTimeUp = strTime;
            const QImage with = language.Picture();
            // Above the clock and the name, clear of the border.
            const QRect rcCorner(1, 1, 238, 20);
            EXPECT_GT(DifferingPixels(without, with, rcCorner), 20);
            EXPECT_EQ(DifferingPixels(without, with, without.rect()),
                      DifferingPixels(without, with, rcCorner));
            // Columns 232 to 238 must stay as they were, so even the long text has to end before
            // them.
            EXPECT_EQ(DifferingPixels(without, with, QRect(232, 1, 7, 20)), 0)
                << "runs into the window's edge";
        }
    }
}

}  // namespace
