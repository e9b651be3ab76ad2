#include "display/progress_ring.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
const QRectF kCircleBox(30, 30, 320, 320);
// The disc the controls live in, centred on the ring and a pixel inside the track's inner edge,
// so that the hard edge of the clip falls on plain background and the track keeps its smooth
// inner edge.
const QRect kDiscBox(58, 58, 264, 264);
constexpr double kTrackWidth = 52.0;
constexpr double kProgressWidth = 46.0;
constexpr quint32 kTrackColor = 0xFF1A9CAF;
constexpr quint32 kProgressColor = 0xFF3CD8EF;
}  // namespace

CProgressRing::CProgressRing(QWidget* pOwner) : m_hOwner(pOwner) {}

void CProgressRing::InitBackColor() {
    m_argbBack = m_hOwner->palette().color(QPalette::Base).rgb() | 0xFF000000u;
}

QRegion CProgressRing::PaintedRegion() const {
    return QRegion(m_hOwner->rect()).subtracted(QRegion(kDiscBox, QRegion::Ellipse));
}

void CProgressRing::Draw(float fAngle) {
    m_bDrawing = true;
    m_fDrawAngle = fAngle;
    m_hOwner->repaint(PaintedRegion());
    m_bDrawing = false;
}

void CProgressRing::Paint(QPainter& painter, float fRepaintAngle) {
    // Angles outside 0..360 are no countdown; show the nearest one.
    const float fAngle = std::clamp(m_bDrawing ? m_fDrawAngle : fRepaintAngle, 0.0f, 360.0f);
    if (m_bColorsSet == 0) {
        m_argbTrack = kTrackColor;
        m_argbProgress = kProgressColor;
        m_bColorsSet = 1;
    }
    // The owner's paint device is already an off-screen buffer that reaches the screen in one
    // copy, so the ring is composed straight into it, clipped to everything but the disc.
    painter.save();
    painter.setClipRegion(PaintedRegion(), Qt::IntersectClip);
    painter.fillRect(m_hOwner->rect(), QColor::fromRgba(m_argbBack));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(m_argbTrack), kTrackWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(kCircleBox);
    if (fAngle > 0.0f) {
        // Qt counts angles counter-clockwise from 3 o'clock, in sixteenths of a degree; the arc
        // runs clockwise from 12.
        painter.setPen(
            QPen(QColor::fromRgba(m_argbProgress), kProgressWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawArc(kCircleBox, 90 * 16, -static_cast<int>(std::lround(fAngle * 16.0f)));
    }
    painter.restore();
}
