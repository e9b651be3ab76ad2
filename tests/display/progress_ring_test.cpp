#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <variant>
#include <vector>

#include "display/progress_ring.h"
#include "wait_for.h"

namespace {

constexpr QRgb kTrack = 0xFF1A9CAF;
constexpr QRgb kProgress = 0xFF3CD8EF;
constexpr QRgb kMarker = 0xFFFF00FF;  // what the owner itself paints inside the disc

// An owner like the main window: it fills itself with a marker colour and lets the ring paint
// over it, so that every pixel the ring leaves alone still shows the marker. It notes the area
// of every paint, as its screen gets it.
class CRingOwner : public QWidget {
  public:
    CRingOwner() : m_ring(this) {
        setFixedSize(390, 410);
        m_ring.InitBackColor();
    }
    QImage Drawn(float fAngle) {
        m_fAngle = fAngle;
        return grab().toImage();
    }
    // Shows the owner and waits until Qt has painted it whole, at the owner's angle.
    bool ShowPainted() {
        show();
        return WaitFor([this] { return windowHandle()->isExposed() && !m_rgnPainted.isEmpty(); });
    }
    // What the window shows now: its buffer as painted so far, not painted afresh.
    QImage Shown() const { return screen()->grabWindow(winId()).toImage(); }

    CProgressRing m_ring;
    float m_fAngle = 360.0f;
    bool m_bRingHidden = false;
    QRegion m_rgnPainted;

  protected:
    void paintEvent(QPaintEvent* pEvent) override {
        m_rgnPainted += pEvent->region();
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(kMarker));
        if (!m_bRingHidden) {
            m_ring.Paint(painter, m_fAngle, pEvent->region());
        }
    }
};

// The pixel at a clock position (degrees clockwise from 12) and a radius about the centre.
QRgb At(const QImage& image, double fClockDegrees, double fRadius) {
    const double fRadians = fClockDegrees * M_PI / 180.0;
    return image.pixel(static_cast<int>(std::lround(190 + fRadius * std::sin(fRadians))),
                       static_cast<int>(std::lround(190 - fRadius * std::cos(fRadians))));
}

// The rims are three pixels wide, so a sample there may share a pixel with its neighbour band.
bool IsNear(QRgb actual, QRgb expected) {
    return std::abs(qRed(actual) - qRed(expected)) <= 20 &&
           std::abs(qGreen(actual) - qGreen(expected)) <= 20 &&
           std::abs(qBlue(actual) - qBlue(expected)) <= 20;
}

std::int64_t Area(const QRegion& rgn) {
    std::int64_t nArea = 0;
    for (const QRect& rc : rgn) {
        nArea += std::int64_t{rc.width()} * rc.height();
    }
    return nArea;
}

// Where two pictures of one size differ: how many pixels, and the first of them.
testing::AssertionResult SamePixels(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure() << "sizes differ";
    }
    int nDiffer = 0;
    QPoint ptFirst;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y) && nDiffer++ == 0) {
                ptFirst = QPoint(x, y);
            }
        }
    }
    if (nDiffer == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << nDiffer << " pixels differ, the first at " << ptFirst.x() << "," << ptFirst.y()
           << ": " << std::hex << actual.pixel(ptFirst) << " instead of "
           << expected.pixel(ptFirst);
}

TEST(ProgressRing, DrawsTrackAndArcInTheirBandsAndLeavesTheDiscAlone) {
    CRingOwner owner;
    EXPECT_EQ(owner.m_ring.m_bColorsSet, 0);
    struct Case {
        float fAngle;
        double fClock;
        QRgb expected;
    };
    const Case cases[] = {
        {360.0f, 10, kProgress}, {360.0f, 180, kProgress}, {360.0f, 350, kProgress},
        {90.0f, 10, kProgress},  {90.0f, 80, kProgress},   {90.0f, 100, kTrack},
        {90.0f, 270, kTrack},    {0.0f, 10, kTrack},       {0.0f, 200, kTrack},
        {-20.0f, 90, kTrack},    {400.0f, 300, kProgress},  // out of range: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fAngle << " degrees at " << c.fClock);
        const QImage image = owner.Drawn(c.fAngle);
        // The middle of the arc's band, and the track's rims inside and outside it.
        EXPECT_EQ(At(image, c.fClock, 160), c.expected);
        EXPECT_TRUE(IsNear(At(image, c.fClock, 135.5), kTrack));
        EXPECT_TRUE(IsNear(At(image, c.fClock, 184.5), kTrack));
        // Corners in the background colour, the disc untouched.
        EXPECT_EQ(image.pixel(2, 2), 0xFFFFFFFF);
        EXPECT_EQ(image.pixel(388, 408), 0xFFFFFFFF);
        EXPECT_EQ(image.pixel(190, 190), kMarker);
        EXPECT_EQ(At(image, c.fClock, 125), kMarker);
    }
    EXPECT_EQ(owner.m_ring.m_bColorsSet, 1);
    EXPECT_EQ(owner.m_ring.m_argbTrack, kTrack);
}

TEST(ProgressRing, DrawRepaintsAtOnceWithItsOwnAngle) {
    CRingOwner owner;
    ASSERT_TRUE(owner.ShowPainted());
    // The owner would paint a full ring on its own; Draw's angle wins while it draws.
    owner.m_ring.Draw(0.0f);
    EXPECT_EQ(At(owner.Shown(), 90, 160), kTrack);
    owner.m_ring.Draw(90.0f);
    const QImage image = owner.Shown();
    EXPECT_EQ(At(image, 80, 160), kProgress);
    EXPECT_EQ(At(image, 100, 160), kTrack);
}

// A step of the ring: a Draw at an angle; the window uncovered over a rectangle and painted
// there by the owner itself, at its own angle; or the owner painting its marker over the ring.
struct Uncover {
    QRect rc;
    float fOwnerAngle;
};
struct PaintOver {
    QRect rc;
};
using Step = std::variant<float, Uncover, PaintOver>;

TEST(ProgressRing, StepByStepShowsWhatAWholePaintingShows) {
    const QRect rcLeftHalf(0, 0, 190, 410);
    const QRect rcTopRight(190, 0, 200, 190);
    const struct Case {
        const char* pszName;
        std::vector<Step> arrSteps;
    } cases[] = {
        {"first second of a minute", {360.0f, 354.0f}},
        {"first second of a day", {360.0f, 359.99583f}},
        {"seconds before 12 o'clock", {12.0f, 6.0f, 0.5f}},
        {"seconds after 12 o'clock", {357.0f, 356.0f, 355.5f}},
        {"the last second", {6.0f, 0.5f, 0.0f}},
        {"past 3 o'clock", {96.0f, 90.0f, 84.0f}},
        {"past 6 o'clock", {183.0f, 177.0f}},
        {"past 9 o'clock", {273.0f, 267.0f, 266.99f}},
        {"a day's seconds at half past", {45.00417f, 45.0f, 44.99583f}},
        {"many steps", {360.0f, 300.0f, 240.5f, 180.0f, 120.25f, 60.0f, 1.0f}},
        {"a restart", {10.0f, 360.0f}},
        {"a restart, then counting", {10.0f, 360.0f, 354.0f}},
        {"the same angle again", {200.0f, 200.0f}},
        {"beyond either end", {-20.0f, 5.0f, 400.0f, 359.0f}},
        {"uncovered ahead of the ring", {120.0f, Uncover{rcLeftHalf, 114.0f}, 114.0f}},
        {"uncovered at an angle never drawn", {300.0f, Uncover{rcLeftHalf, 30.0f}, 294.0f}},
        {"uncovered, then drawn back", {200.0f, Uncover{rcTopRight, 194.0f}, 200.0f, 194.0f}},
        {"uncovered whole", {50.0f, Uncover{QRect(0, 0, 390, 410), 44.0f}, 38.0f}},
        {"uncovered a little", {140.0f, Uncover{QRect(300, 250, 60, 60), 134.0f}, 128.0f}},
        {"uncovered a little at 12", {359.0f, Uncover{QRect(170, 0, 40, 40), 1.0f}, 358.0f}},
        {"painted over", {50.0f, PaintOver{rcTopRight}, 44.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CRingOwner owner;
        ASSERT_TRUE(owner.ShowPainted());
        float fLast = 360.0f;
        for (const Step& step : c.arrSteps) {
            if (const float* pAngle = std::get_if<float>(&step)) {
                owner.m_ring.Draw(*pAngle);
                fLast = *pAngle;
            } else if (const Uncover* pUncover = std::get_if<Uncover>(&step)) {
                owner.m_fAngle = pUncover->fOwnerAngle;
                owner.repaint(pUncover->rc);
            } else {
                owner.m_bRingHidden = true;
                owner.repaint(std::get<PaintOver>(step).rc);
                owner.m_bRingHidden = false;
                owner.m_ring.ForgetShown();
            }
        }
        const QImage shown = owner.Shown();
        owner.m_fAngle = fLast;
        owner.repaint();
        EXPECT_TRUE(SamePixels(shown, owner.Shown()));
    }
}

TEST(ProgressRing, ASecondRepaintsLittleMoreThanItsWedge) {
    struct Case {
        float fFrom;
        float fTo;
        std::int64_t nMaxArea;  // pixels
    };
    // A minute's second moves the arc's end 19 pixels along its 46-pixel-wide band, a day's
    // second a fraction of a pixel; the ring covers 105,000.
    const Case cases[] = {
        {360.0f, 354.0f, 1400},   {96.0f, 90.0f, 1400}, {227.0f, 221.0f, 2800},
        {45.00417f, 45.0f, 1700}, {6.0f, 0.0f, 1300},   {183.0f, 182.99583f, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fFrom << " to " << c.fTo);
        CRingOwner owner;
        ASSERT_TRUE(owner.ShowPainted());
        owner.m_ring.Draw(c.fFrom);
        owner.m_rgnPainted = QRegion();
        owner.m_ring.Draw(c.fTo);
        EXPECT_LE(Area(owner.m_rgnPainted), c.nMaxArea);
        const double fRadians = c.fTo * M_PI / 180.0;
        EXPECT_TRUE(
            owner.m_rgnPainted.contains(QPoint(static_cast<int>(190 + 160 * std::sin(fRadians)),
                                               static_cast<int>(190 - 160 * std::cos(fRadians)))));
    }
}

}  // namespace
