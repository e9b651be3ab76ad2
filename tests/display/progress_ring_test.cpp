#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>
#include <cmath>

#include "display/progress_ring.h"

namespace {

constexpr QRgb kTrack = 0xFF1A9CAF;
constexpr QRgb kProgress = 0xFF3CD8EF;
constexpr QRgb kMarker = 0xFFFF00FF;  // what the owner itself paints inside the disc

// An owner like the main window: it fills itself with a marker colour and lets the ring paint
// over it, so that every pixel the ring leaves alone still shows the marker.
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

    CProgressRing m_ring;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(kMarker));
        m_ring.Paint(painter, m_fAngle);
    }

  private:
    float m_fAngle = 360.0f;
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
    owner.show();
    // The owner would paint a full ring on its own; Draw's angle wins while it draws.
    owner.m_ring.Draw(0.0f);
    const QImage image = owner.Drawn(360.0f);
    EXPECT_EQ(At(image, 90, 160), kProgress);
}

}  // namespace
