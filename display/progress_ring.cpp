#include "display/progress_ring.h"

#include <utility>

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cmath>

// The ring's track and arc are filled polygons whose corners on the edges lie on a grid of
// every second degree of the clock, up to the arc's end; between them the polygons keep within
// three hundredths of a pixel of the true circle. Two polygons that share their corners up to a
// grid line come out the same, pixel for pixel, wherever their other edges are farther than a
// pixel away, for the smoothing of an edge only reaches the pixels the edge crosses. Hence a
// step of the arc needs only the wedge between the two angles repainted, and a small repaint
// only the polygons' pieces near it, cut off straight a grid line beyond it.

namespace {
constexpr double kCentreX = 190.0;
constexpr double kCentreY = 190.0;
constexpr double kRadius = 160.0;
// The disc the controls live in, centred on the ring and a pixel inside the track's inner edge,
// so that the hard edge of the clip falls on plain background and the track keeps its smooth
// inner edge.
const QRect kDiscBox(58, 58, 264, 264);
constexpr double kTrackWidth = 52.0;
constexpr double kProgressWidth = 46.0;
constexpr quint32 kTrackColor = 0xFF1A9CAF;
constexpr quint32 kProgressColor = 0xFF3CD8EF;
// A pixel more than the edges' smoothing reaches, for a scaled screen that rounds outward.
constexpr double kEdgeReach = 1.0;
// Finer costs a whole painting more edges to smooth, coarser makes the repainted wedges wider.
constexpr int kGridStep = 2;  // degrees
constexpr int kGridLines = 360 / kGridStep;

// Angles outside 0..360 are no countdown; the nearest one is shown.
float ShownAngle(float fAngle) {
    return std::clamp(fAngle, 0.0f, 360.0f);
}

double Radians(double fClockDegrees) {
    return fClockDegrees * M_PI / 180.0;
}

QPointF OnClock(double fClockDegrees, double fRadius) {
    return {kCentreX + fRadius * std::sin(Radians(fClockDegrees)),
            kCentreY - fRadius * std::cos(Radians(fClockDegrees))};
}

// The last grid line before the angle, where the arcs of it and of any larger angle part.
double GridBefore(double fAngle) {
    return fAngle > 0.0 ? (std::ceil(fAngle / kGridStep) - 1.0) * kGridStep : 0.0;
}

// The rectangle around the arc's band between two clock positions, fFrom <= fTo. The band's
// farthest points lie at its four corners or, where it passes 12, 3, 6 or 9 o'clock, on its
// outer edge there.
QRect WedgeBox(double fFrom, double fTo) {
    const double fInner = kRadius - kProgressWidth / 2 - kEdgeReach;
    const double fOuter = kRadius + kProgressWidth / 2 + kEdgeReach;
    double fLeft = kCentreX, fTop = kCentreY, fRight = kCentreX, fBottom = kCentreY;
    bool bFirst = true;
    auto take = [&](const QPointF& pt) {
        fLeft = bFirst ? pt.x() : std::min(fLeft, pt.x());
        fRight = bFirst ? pt.x() : std::max(fRight, pt.x());
        fTop = bFirst ? pt.y() : std::min(fTop, pt.y());
        fBottom = bFirst ? pt.y() : std::max(fBottom, pt.y());
        bFirst = false;
    };
    for (double fClock : {fFrom, fTo}) {
        take(OnClock(fClock, fInner));
        take(OnClock(fClock, fOuter));
    }
    for (double fClock : {0.0, 90.0, 180.0, 270.0, 360.0}) {
        if (fClock > fFrom && fClock < fTo) {
            take(OnClock(fClock, fOuter));
        }
    }
    return QRect(QPoint(static_cast<int>(std::floor(fLeft)), static_cast<int>(std::floor(fTop))),
                 QPoint(static_cast<int>(std::ceil(fRight)), static_cast<int>(std::ceil(fBottom))));
}
}  // namespace

CProgressRing::CProgressRing(QWidget* pOwner) : m_hOwner(pOwner) {
    m_arrGridUnits.reserve(kGridLines);
    for (int i = 0; i < kGridLines; ++i) {
        const double fRadians = Radians(i * kGridStep);
        m_arrGridUnits.emplace_back(std::sin(fRadians), -std::cos(fRadians));
    }
}

void CProgressRing::InitBackColor() {
    m_argbBack = m_hOwner->palette().color(QPalette::Base).rgb() | 0xFF000000u;
    ForgetShown();
}

void CProgressRing::ForgetShown() {
    m_bShown = false;
}

QRegion CProgressRing::PaintedRegion() const {
    if (m_hOwner->size() != m_szRegionOwner) {
        m_szRegionOwner = m_hOwner->size();
        m_rgnPainted = QRegion(m_hOwner->rect()).subtracted(QRegion(kDiscBox, QRegion::Ellipse));
    }
    return m_rgnPainted;
}

QRegion CProgressRing::ChangedRegion(float fAngle) const {
    fAngle = ShownAngle(fAngle);
    if (!m_bShown) {
        return PaintedRegion();
    }
    const float fFrom = std::min(fAngle, m_fShownLow);
    const float fTo = std::max(fAngle, m_fShownHigh);
    if (fFrom == fTo) {
        return QRegion();
    }
    return PaintedRegion().intersected(WedgeBox(GridBefore(fFrom), fTo));
}

void CProgressRing::Draw(float fAngle) {
    if (m_nHolds > 0) {
        m_bHeld = true;
        m_fHeldAngle = fAngle;
        return;
    }
    fAngle = ShownAngle(fAngle);
    const QRegion rgnChanged = ChangedRegion(fAngle);
    m_bDrawing = true;
    m_fDrawAngle = fAngle;
    m_bDrawPainted = false;
    m_hOwner->repaint(rgnChanged);
    m_bDrawing = false;
    if (m_bDrawPainted || rgnChanged.isEmpty()) {
        m_bShown = true;
        m_fShownLow = fAngle;
        m_fShownHigh = fAngle;
    }
}

QPointF CProgressRing::Corner(double fClock, double fRadius) const {
    // Grid lines from the table, so that every polygon with a corner there has it at the very
    // same point; a full turn lands on 12 o'clock itself.
    if (std::fmod(fClock, kGridStep) == 0.0) {
        const QPointF& ptUnit = m_arrGridUnits[static_cast<int>(fClock / kGridStep) % kGridLines];
        return {kCentreX + fRadius * ptUnit.x(), kCentreY + fRadius * ptUnit.y()};
    }
    return OnClock(fClock, fRadius);
}

void CProgressRing::AddBand(QPainterPath& path, double fFrom, double fTo, double fRadius,
                            double fWidth) const {
    // Out along the outer edge, back along the inner one.
    const double fOuter = fRadius + fWidth / 2;
    const double fInner = fRadius - fWidth / 2;
    const int nFirst = static_cast<int>(std::floor(fFrom / kGridStep)) + 1;
    const int nLast = static_cast<int>(GridBefore(fTo)) / kGridStep;
    path.moveTo(Corner(fFrom, fOuter));
    for (int i = nFirst; i <= nLast; ++i) {
        path.lineTo(Corner(i * kGridStep, fOuter));
    }
    path.lineTo(Corner(fTo, fOuter));
    path.lineTo(Corner(fTo, fInner));
    for (int i = nLast; i >= nFirst; --i) {
        path.lineTo(Corner(i * kGridStep, fInner));
    }
    path.lineTo(Corner(fFrom, fInner));
    path.closeSubpath();
}

void CProgressRing::AddBandWithin(QPainterPath& path, const QRect& rcDirty, double fEnd,
                                  double fRadius, double fWidth) const {
    // The clock angles the dirty rectangle spans, a pixel wider, as seen from the centre.
    const double fLeft = rcDirty.left() - kEdgeReach;
    const double fRight = rcDirty.right() + 1 + kEdgeReach;
    const double fTop = rcDirty.top() - kEdgeReach;
    const double fBottom = rcDirty.bottom() + 1 + kEdgeReach;
    const bool bAcrossX = fLeft <= kCentreX && kCentreX <= fRight;
    if (bAcrossX && fTop <= kCentreY && kCentreY <= fBottom) {
        AddBand(path, 0.0, fEnd, fRadius, fWidth);
        return;
    }
    // Counted from -180 where the rectangle lies across 12 o'clock, from 0 elsewhere, so that
    // its angles run without a break.
    const bool bAcross12 = bAcrossX && fBottom < kCentreY;
    double fLow = 720.0, fHigh = -720.0;
    for (double fX : {fLeft, fRight}) {
        for (double fY : {fTop, fBottom}) {
            double fClock = std::atan2(fX - kCentreX, kCentreY - fY) * 180.0 / M_PI;
            if (!bAcross12 && fClock < 0.0) {
                fClock += 360.0;
            }
            fLow = std::min(fLow, fClock);
            fHigh = std::max(fHigh, fClock);
        }
    }
    // Cut at a grid line a step farther out, more than four pixels from the rectangle at the
    // band's inner edge; the pieces of the band from 0 to fEnd between the cuts, a turn either
    // way.
    const double fCutFrom = (std::floor(fLow / kGridStep) - 1.0) * kGridStep;
    const double fCutTo = (std::ceil(fHigh / kGridStep) + 1.0) * kGridStep;
    for (double fTurn : {-360.0, 0.0, 360.0}) {
        const double fFrom = std::max(fCutFrom, fTurn);
        const double fTo = std::min(fCutTo, fTurn + fEnd);
        if (fFrom < fTo) {
            AddBand(path, fFrom - fTurn, fTo - fTurn, fRadius, fWidth);
        }
    }
}

void CProgressRing::Paint(QPainter& painter, float fRepaintAngle, const QRegion& rgnDirty) {
    const QRegion rgnPaint = rgnDirty.intersected(PaintedRegion());
    if (rgnPaint.isEmpty()) {
        return;
    }
    const float fAngle = m_bDrawing ? m_fDrawAngle : ShownAngle(fRepaintAngle);
    if (m_bDrawing) {
        m_bDrawPainted = true;
    } else if (m_bShown) {
        m_fShownLow = std::min(m_fShownLow, fAngle);
        m_fShownHigh = std::max(m_fShownHigh, fAngle);
    }
    if (!m_bColorsSet) {
        m_argbTrack = kTrackColor;
        m_argbProgress = kProgressColor;
        m_bColorsSet = true;
    }
    // The owner's paint device is already an off-screen buffer that reaches the screen in one
    // copy, so the ring is composed straight into it, clipped to what it owns of the region.
    const QRect rcDirty = rgnPaint.boundingRect();
    painter.save();
    painter.setClipRegion(rgnPaint, Qt::IntersectClip);
    painter.fillRect(rcDirty, QColor::fromRgba(m_argbBack));
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    AddBandWithin(track, rcDirty, 360.0, kRadius, kTrackWidth);
    painter.fillPath(track, QColor::fromRgba(m_argbTrack));
    if (fAngle > 0.0f) {
        QPainterPath arc;
        AddBandWithin(arc, rcDirty, fAngle, kRadius, kProgressWidth);
        painter.fillPath(arc, QColor::fromRgba(m_argbProgress));
    }
    painter.restore();
}

void CProgressRing::Release() {
    --m_nHolds;
    DrawHeld();
}

void CProgressRing::DrawHeld() {
    if (m_bHeld) {
        m_bHeld = false;
        const int nHolds = std::exchange(m_nHolds, 0);
        Draw(m_fHeldAngle);
        m_nHolds = nHolds;
    }
}
