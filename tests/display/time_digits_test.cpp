#include <gtest/gtest.h>

#include <QAccessible>
#include <QBackingStore>
#include <QLabel>
#include <QPaintEvent>
#include <QWindow>
#include <memory>

#include "controls.h"
#include "countdown/timer_dlg.h"
#include "countdown/window_services.h"
#include "display/time_digits.h"
#include "module_guard.h"
#include "program_folder.h"
#include "store_countdown.h"
#include "wait_for.h"

namespace {

// The main window as the user has it, shown, with its time label and the painter of it.
class CShownWindow {
  public:
    CShownWindow() : m_dlg(m_services.Services()) {
        EXPECT_TRUE(m_dlg.OnInitDialog());
        m_dlg.show();
        EXPECT_TRUE(WaitFor([&] { return m_dlg.windowHandle()->isExposed(); }));
        m_pTime = Control<QLabel>(m_dlg, IDC_TIME_LABEL);
        m_pDigits = m_pTime->findChild<CTimeDigits*>();
    }

    // The whole window painted afresh, as the label paints itself when left to it.
    QImage LabelsOwnPainting() {
        m_pTime->removeEventFilter(m_pDigits);
        QImage image = Fresh();
        m_pTime->installEventFilter(m_pDigits);
        return image;
    }
    QImage Fresh() { return m_dlg.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // What the window's backing store holds, and the screen shows: every piece painted so far.
    QImage OnScreen() {
        QCoreApplication::processEvents();
        QPaintDevice* pDevice = m_dlg.backingStore()->paintDevice();
        if (pDevice->devType() != QInternal::Image) {
            ADD_FAILURE() << "the backing store is no image";
            return QImage();
        }
        return static_cast<QImage*>(pDevice)->convertToFormat(QImage::Format_RGB32);
    }

    CProgramFolder m_folder;
    CWindowServices m_services;
    CTimerDlg m_dlg;
    QLabel* m_pTime = nullptr;
    CTimeDigits* m_pDigits = nullptr;
};

// Where two pictures of the window differ, for the failure message.
QString Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    }
    QRect rcDiffer;
    int nPixels = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rcDiffer |= QRect(x, y, 1, 1);
                ++nPixels;
            }
        }
    }
    return QStringLiteral("%1 pixels differ within (%2,%3 %4x%5)")
        .arg(nPixels)
        .arg(rcDiffer.x())
        .arg(rcDiffer.y())
        .arg(rcDiffer.width())
        .arg(rcDiffer.height());
}

// The times a countdown shows, every digit in every place, and texts of other shapes, which
// the label paints itself.
const char* const kTimes[] = {"00:00:00", "12:34:56", "23:59:59", "01:11:11",  "98:76:54",
                              "47:08:19", "65:32:10", "00:01:00", "100:00:00", "1:2:3"};

void ExpectLooksAsTheLabelPaintsIt(CShownWindow& window) {
    for (bool bPaused : {false, true}) {
        window.m_dlg.ShowPaused(bPaused);
        for (const char* time : kTimes) {
            window.m_dlg.SetLabelText(ICountdownView::Label::Time, QString::fromLatin1(time));
            const bool bTimeShape = QString::fromLatin1(time).size() == 8;
            EXPECT_EQ(window.m_pDigits->IsPaintingText(), bTimeShape) << time;
            const QImage imageOwn = window.LabelsOwnPainting();
            const QImage imageDigits = window.Fresh();
            EXPECT_TRUE(imageDigits == imageOwn) << time << (bPaused ? " paused: " : ": ")
                                                 << Difference(imageDigits, imageOwn).toStdString();
        }
    }
}

TEST(TimeDigits, LookPixelForPixelAsTheLabelPaintsItselfNormalAndGreyed) {
    CShownWindow window;
    ExpectLooksAsTheLabelPaintsIt(window);
}

TEST(TimeDigits, LookPixelForPixelAsTheLabelPaintsItselfInEnglish) {
    CEnglishModuleGuard english;
    ASSERT_TRUE(english.IsLoaded());
    CShownWindow window;
    ASSERT_EQ(window.m_dlg.windowTitle(), "Vorlane");
    ExpectLooksAsTheLabelPaintsIt(window);
}

// Notes the regions the time label repaints.
class CLabelPaints final : public QObject {
  public:
    explicit CLabelPaints(QLabel* pLabel) { pLabel->installEventFilter(this); }
    QRegion m_rgnPainted;

  protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) {
            m_rgnPainted += static_cast<QPaintEvent*>(pEvent)->region();
        }
        return false;
    }
};

std::int64_t Area(const QRegion& rgn) {
    std::int64_t nArea = 0;
    for (const QRect& rc : rgn) {
        nArea += std::int64_t{rc.width()} * rc.height();
    }
    return nArea;
}

TEST(TimeDigits, ASecondRepaintsOnlyTheDigitsThatChanged) {
    CShownWindow window;
    StoreCountdown(window.m_dlg.Engine(), "00:10:00");
    window.m_dlg.Engine().OnStartStop();
    window.m_services.PassSecond();
    QCoreApplication::processEvents();
    ASSERT_EQ(window.m_pTime->text(), "00:09:59");
    const std::int64_t nLabel = Area(window.m_pTime->rect());
    struct Case {
        const char* after;
        int nChanged;
    };
    // One digit a second, and three where a minute turns.
    for (const Case& c : {Case{"00:09:58", 1}, Case{"00:09:57", 1}}) {
        CLabelPaints paints(window.m_pTime);
        window.m_services.PassSecond();
        QCoreApplication::processEvents();
        ASSERT_EQ(window.m_pTime->text(), c.after);
        EXPECT_GT(Area(paints.m_rgnPainted), 0);
        // A digit's cell is a small part of the label, which is mostly room around the time.
        EXPECT_LE(Area(paints.m_rgnPainted), nLabel * c.nChanged / 6) << c.after;
    }
    for (int i = 0; i < 57; ++i) {
        window.m_services.PassSecond();
    }
    QCoreApplication::processEvents();
    CLabelPaints paints(window.m_pTime);
    window.m_services.PassSecond();
    QCoreApplication::processEvents();
    ASSERT_EQ(window.m_pTime->text(), "00:08:59");
    EXPECT_LE(Area(paints.m_rgnPainted), nLabel * 3 / 6);
    EXPECT_GT(Area(paints.m_rgnPainted), Area(window.m_pTime->rect()) / 8);
}

// A repaint in pieces must still equal a whole painting: seconds of a countdown, a pause and
// its resumption, an alert's blinking and texts of other shapes, each painted as the window
// paints them, leave in the time label's place what a fresh painting of the window shows
// there. The ring is left out: a fresh painting draws it for the second after the one shown.
TEST(TimeDigits, PiecesPaintedSecondBySecondEqualAWholePainting) {
    CShownWindow window;
    StoreCountdown(window.m_dlg.Engine(), "10:00:03");
    window.m_dlg.Engine().OnStartStop();
    const qreal fRatio = window.m_dlg.devicePixelRatioF();
    const QRect rcLabel = QRectF(QRectF(window.m_pTime->geometry()).topLeft() * fRatio,
                                 QSizeF(window.m_pTime->size()) * fRatio)
                              .toAlignedRect();
    auto expectWhole = [&](const char* step) {
        const QImage imageScreen = window.OnScreen().copy(rcLabel);
        const QImage imageFresh = window.Fresh().copy(rcLabel);
        EXPECT_TRUE(imageScreen == imageFresh)
            << step << " " << window.m_pTime->text().toStdString() << ": "
            << Difference(imageScreen, imageFresh).toStdString();
    };
    for (int i = 0; i < 12; ++i) {
        window.m_services.PassSecond();
        expectWhole("second");
    }
    window.m_dlg.Engine().OnPauseResume();
    expectWhole("paused");
    window.m_dlg.Engine().OnPauseResume();
    for (int i = 0; i < 3; ++i) {
        window.m_services.PassSecond();
        expectWhole("resumed");
    }
    window.m_dlg.SetLabelVisible(ICountdownView::Label::Time, false);
    window.m_dlg.SetLabelText(ICountdownView::Label::Time, QStringLiteral("09:59:40"));
    window.m_dlg.SetLabelVisible(ICountdownView::Label::Time, true);
    expectWhole("shown again");
    for (const char* text : {"1:00", "09:59:39", "100:00:00", "99:59:59", "00:00:00"}) {
        window.m_dlg.SetLabelText(ICountdownView::Label::Time, QString::fromLatin1(text));
        expectWhole("set");
    }
}

// Screen readers still find the time where they did: the label, read as static text whose
// name is the time shown.
TEST(TimeDigits, TheTimeIsReadAsTheLabelsName) {
    CShownWindow window;
    StoreCountdown(window.m_dlg.Engine(), "00:00:30");
    window.m_dlg.Engine().OnStartStop();
    window.m_services.PassSecond();
    QAccessibleInterface* pWindow = QAccessible::queryAccessibleInterface(&window.m_dlg);
    ASSERT_NE(pWindow, nullptr);
    QStringList arrStatic;
    for (int i = 0; i < pWindow->childCount(); ++i) {
        QAccessibleInterface* pChild = pWindow->child(i);
        if (pChild->role() == QAccessible::StaticText) {
            arrStatic << pChild->text(QAccessible::Name);
        }
    }
    EXPECT_TRUE(arrStatic.contains("秒杀了")) << arrStatic.join(',').toStdString();
    EXPECT_TRUE(arrStatic.contains("00:00:29")) << arrStatic.join(',').toStdString();
    EXPECT_EQ(window.m_pTime->text(), "00:00:29");
}

}  // namespace
