#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

class QLabel;
class QRegion;

// Paints a label that shows a time, hh:mm:ss, from pictures of its characters, and repaints of
// a new time only the characters that changed: mostly one or two of the eight. The label stays
// what the rest of the program and screen readers see: it keeps its text, its accessible name,
// its place and its look; only its painting is taken over. A text of another shape, or a font
// whose characters could not be cut apart, leaves the label to paint itself.
//
// The pictures are cut from the label's own painting of the times 00:00:00 to 99:99:99 on its
// parent's plain background, so that they hold the very pixels it would paint; the label must
// sit on a background of one colour.
class CTimeDigits final : public QObject {
    Q_OBJECT

  public:
    explicit CTimeDigits(QLabel* pLabel);
    ~CTimeDigits() override;

    // Gives the label its new text, marking for repainting only the characters that differ.
    void SetText(const QString& strText);
    // Whether the label's current text is painted from the pictures.
    bool IsPaintingText();

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    static constexpr int kChars = 8;      // hh:mm:ss
    static constexpr int kPictures = 10;  // a digit slot's ten digits; a colon's slot uses one
    enum Look { Normal, Greyed, Looks };

    // Where the label lies on its window's device pixels, and what its pictures depend on.
    struct Placement {
        qreal fRatio = 0.0;
        QPoint ptDevice;  // the label's top left, whole device pixels
        QPointF ptPhase;  // how far into that pixel the label begins
        QSize szLabel;
        QSize szDevice;
        int nAlignment = 0;
        int nMargin = 0;
        int nIndent = 0;
        bool operator==(const Placement&) const = default;
    };

    // One look's cells and their pictures, for one placement.
    struct Pictures {
        bool bMade = false;
        // Whether the label's painting could be cut into characters at all.
        bool bCut = false;
        // The device columns, from the label's device top left, where each character's cell
        // begins; the last ends the eighth. The cells share the rows nTop to nBottom.
        std::array<int, kChars + 1> arrEdges{};
        int nTop = 0;
        int nBottom = 0;
        // Per character, per digit: the cell as the label paints it. A colon's cell is its
        // first picture. Equal pictures share their pixels.
        std::array<std::array<QImage, kPictures>, kChars> arrCells;
    };

    Placement CurrentPlacement() const;
    void Forget();
    // The pictures of the label's current look and placement, made first if bMake; none when
    // they are not made, or the label's painting cannot be cut into characters.
    const Pictures* Prepared(bool bMake);
    void Make(Pictures& pictures, Look look) const;
    // Whether the text is a time the pictures can show.
    static bool IsTimeShape(const QString& strText);
    // A character's cell, in the label's own coordinates.
    QRect CellRect(const Pictures& pictures, int nChar) const;
    void Paint(const Pictures& pictures, const QRegion& rgnDirty);

    QLabel* m_pLabel;
    Placement m_placement;
    std::array<Pictures, Looks> m_arrLooks;
};
