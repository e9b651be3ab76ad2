#pragma once

#include <QRegion>
#include <QtGlobal>

class QPainter;
class QWidget;

// Paints the countdown ring on its owner's client area: a dark track and, over it, a light arc
// running clockwise from 12 o'clock for the part of the countdown still ahead. It owns the
// client area outside the inner disc and never touches the disc, where the owner's controls are.
class CProgressRing {
  public:
    explicit CProgressRing(QWidget* pOwner);

    // Takes the owner's background colour, made opaque.
    void InitBackColor();
    // Repaints the ring at once for the angle in degrees: 360 full, 0 empty.
    void Draw(float fAngle);
    // For the owner's paint handler. While a Draw is under way its angle wins over
    // fRepaintAngle.
    void Paint(QPainter& painter, float fRepaintAngle);
    // The part of the owner's client area the ring paints: all but the inner disc.
    QRegion PaintedRegion() const;

    QWidget* m_hOwner;
    int m_bColorsSet = 0;
    quint32 m_argbBack = 0xFF000000;
    quint32 m_argbTrack = 0xFF000000;
    quint32 m_argbProgress = 0xFF000000;

  private:
    bool m_bDrawing = false;
    float m_fDrawAngle = 360.0f;
};
