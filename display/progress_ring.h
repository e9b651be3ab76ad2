#pragma once

#include <QPointF>
#include <QRegion>
#include <QSize>
#include <QtGlobal>
#include <vector>

class QPainter;
class QPainterPath;
class QWidget;

// Paints the countdown ring on its owner's client area: a dark track and, over it, a light arc
// running clockwise from 12 o'clock for the part of the countdown still ahead. It owns the
// client area outside the inner disc and never touches the disc, where the owner's controls are.
class CProgressRing {
  public:
    explicit CProgressRing(QWidget* pOwner);

    // Takes the owner's background colour, made opaque.
    void InitBackColor();
    // Repaints at once, for the angle in degrees (360 full, 0 empty), the part of the ring the
    // angle changes: the wedge between it and the angles the screen shows now. The first time,
    // and after ForgetShown, the whole ring.
    void Draw(float fAngle);
    // While held, a Draw only notes its angle, so that a tick's ring and its new time reach the
    // screen in one copy; DrawHeld draws the angle noted last. Holds nest: an event loop run
    // inside a held step may hold again, and each Release draws what it held.
    void Hold() { ++m_nHolds; }
    void Release();
    void DrawHeld();
    // For the owner's paint handler, with the region it repaints. While a Draw is under way its
    // angle wins over fRepaintAngle.
    void Paint(QPainter& painter, float fRepaintAngle, const QRegion& rgnDirty);
    // The owner's picture on screen may no longer be what the ring painted (a window that was
    // away from the screen, or has moved to another one), so the next Draw repaints it whole.
    void ForgetShown();
    // The angle of the last Draw, a held one not counted: what a repaint that no Draw asked for
    // is to show.
    float DrawnAngle() const { return m_fDrawAngle; }
    // The part of the owner's client area the ring paints: all but the inner disc.
    QRegion PaintedRegion() const;

    QWidget* m_hOwner;
    bool m_bColorsSet = false;
    quint32 m_argbBack = 0xFF000000;
    quint32 m_argbTrack = 0xFF000000;
    quint32 m_argbProgress = 0xFF000000;

  private:
    // What a Draw at fAngle repaints.
    QRegion ChangedRegion(float fAngle) const;
    QPointF Corner(double fClock, double fRadius) const;
    void AddBand(QPainterPath& path, double fFrom, double fTo, double fRadius, double fWidth) const;
    void AddBandWithin(QPainterPath& path, const QRect& rcDirty, double fEnd, double fRadius,
                       double fWidth) const;

    // Which way from the centre each grid line of the clock, every second degree, runs.
    std::vector<QPointF> m_arrGridUnits;
    // PaintedRegion, made again only when the owner's size changes.
    mutable QSize m_szRegionOwner;
    mutable QRegion m_rgnPainted;

    int m_nHolds = 0;
    bool m_bHeld = false;  // a Draw waits for the hold to end
    float m_fHeldAngle = 360.0f;
    bool m_bDrawing = false;
    float m_fDrawAngle = 360.0f;
    // Whether a Draw's repaint reached the screen; a window that is not shown paints later.
    bool m_bDrawPainted = false;
    // Each pixel of the ring on screen was painted at some angle from m_fShownLow to
    // m_fShownHigh; only within the wedge between those two can it differ from what another
    // angle shows, so a Draw repaints that wedge together with its own. Unknown until a Draw
    // has painted, and again once the owner has painted over the ring.
    bool m_bShown = false;
    float m_fShownLow = 360.0f;
    float m_fShownHigh = 360.0f;
};
