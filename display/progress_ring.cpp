#include "display/progress_ring.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <algorithm>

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

void CProgressRing::Draw(float fAngle) {
    m_bDrawing = true;
    m_fDrawAngle = fAngle;
    m_hOwner->repaint();
    m_bDrawing = false;
}

void CProgressRing::Paint(QPainter& painter, float fRepaintAngle) {
    // Angles outside 0..360 are no countdown; show the nearest one.
    const float fAngle = std::clamp(m_bDrawing ? m_fDrawAngle : fRepaintAngle, 0.0f, 360.0f);
    const QRect rcClient = m_hOwner->rect();

    QImage image(rcClient.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(m_argbBack));
    if (m_bColorsSet == 0) {
        m_argbTrack = kTrackColor;
        m_argbProgress = kProgressColor;
        m_bColorsSet = 1;
    }
    {
        QPainter offscreen(&image);
        offscreen.setRenderHint(QPainter::Antialiasing);
        offscreen.setBrush(Qt::NoBrush);
        QPainterPath track;
        track.arcMoveTo(kCircleBox, 90.0);
        track.arcTo(kCircleBox, 90.0, -360.0);
        offscreen.strokePath(
            track, QPen(QColor::fromRgba(m_argbTrack), kTrackWidth, Qt::SolidLine, Qt::FlatCap));
        if (fAngle > 0.0f) {
            // Qt counts angles counter-clockwise from 3 o'clock; the arc runs clockwise from 12.
            QPainterPath progress;
            progress.arcMoveTo(kCircleBox, 90.0);
            progress.arcTo(kCircleBox, 90.0, -static_cast<double>(fAngle));
            offscreen.strokePath(progress, QPen(QColor::fromRgba(m_argbProgress), kProgressWidth,
                                                Qt::SolidLine, Qt::FlatCap));
        }
    }
    painter.save();
    painter.setClipRegion(QRegion(rcClient).subtracted(QRegion(kDiscBox, QRegion::Ellipse)));
    painter.drawImage(rcClient.topLeft(), image);
    painter.restore();
}
