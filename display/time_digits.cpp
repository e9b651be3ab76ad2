#include "display/time_digits.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The characters that tell hh:mm:ss apart, besides the digits.
constexpr int kColons[] = {2, 5};

bool IsColon(int nChar) {
    return nChar == kColons[0] || nChar == kColons[1];
}

QString TimeOfDigit(int nDigit) {
    const QString strPair(2, QChar(u'0' + nDigit));
    return strPair + u':' + strPair + u':' + strPair;
}

// The label as it would be painted for another text: a twin with everything of its look.
void LookAlike(QLabel& twin, const QLabel& label) {
    twin.setFont(label.font());
    twin.setPalette(label.palette());
    twin.setStyle(label.style());
    twin.setLayoutDirection(label.layoutDirection());
    twin.setFrameStyle(label.frameStyle());
    twin.setLineWidth(label.lineWidth());
    twin.setContentsMargins(label.contentsMargins());
    twin.setMargin(label.margin());
    twin.setIndent(label.indent());
    twin.setAlignment(label.alignment());
    twin.setWordWrap(label.wordWrap());
    twin.setTextFormat(label.textFormat());
    twin.resize(label.size());
}

// Whether the font sets the digits and colons as tabular figures: all digits as wide, and no
// pair of the eleven characters moved closer or apart. Only then does each character keep its
// place whatever its neighbours.
bool SetsTabular(const QFontMetricsF& metrics) {
    const QString strChars = QStringLiteral("0123456789:");
    const qreal fDigit = metrics.horizontalAdvance(QChar(u'0'));
    for (const QChar a : strChars) {
        const qreal fA = metrics.horizontalAdvance(a);
        if (a != u':' && fA != fDigit) {
            return false;
        }
        for (const QChar b : strChars) {
            if (metrics.horizontalAdvance(QString(a) + b) != fA + metrics.horizontalAdvance(b)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

CTimeDigits::CTimeDigits(QLabel* pLabel) : QObject(pLabel), m_pLabel(pLabel) {
    pLabel->installEventFilter(this);
}

CTimeDigits::~CTimeDigits() = default;

bool CTimeDigits::IsTimeShape(const QString& strText) {
    if (strText.size() != kChars) {
        return false;
    }
    for (int i = 0; i < kChars; ++i) {
        const bool bOk =
            IsColon(i) ? strText[i] == u':' : strText[i].isDigit() && strText[i].unicode() <= u'9';
        if (!bOk) {
            return false;
        }
    }
    return true;
}

CTimeDigits::Placement CTimeDigits::CurrentPlacement() const {
    Placement placement;
    placement.fRatio = m_pLabel->devicePixelRatioF();
    const QPoint ptInWindow = m_pLabel->mapTo(m_pLabel->window(), QPoint(0, 0));
    const QPointF ptDevice = QPointF(ptInWindow) * placement.fRatio;
    placement.ptDevice = QPoint(static_cast<int>(std::floor(ptDevice.x())),
                                static_cast<int>(std::floor(ptDevice.y())));
    placement.ptPhase = ptDevice - QPointF(placement.ptDevice);
    placement.szLabel = m_pLabel->size();
    const QPointF ptEnd =
        QPointF(ptInWindow + QPoint(placement.szLabel.width(), placement.szLabel.height())) *
        placement.fRatio;
    placement.szDevice = QSize(static_cast<int>(std::ceil(ptEnd.x())) - placement.ptDevice.x(),
                               static_cast<int>(std::ceil(ptEnd.y())) - placement.ptDevice.y());
    placement.nAlignment = static_cast<int>(m_pLabel->alignment());
    placement.nMargin = m_pLabel->margin();
    placement.nIndent = m_pLabel->indent();
    return placement;
}

void CTimeDigits::Forget() {
    for (Pictures& pictures : m_arrLooks) {
        pictures = Pictures();
    }
}

const CTimeDigits::Pictures* CTimeDigits::Prepared(bool bMake) {
    if (const Placement placement = CurrentPlacement(); placement != m_placement) {
        Forget();
        m_placement = placement;
    }
    const Look look = m_pLabel->isEnabled() ? Normal : Greyed;
    Pictures& pictures = m_arrLooks[look];
    if (!pictures.bMade && bMake) {
        Make(pictures, look);
        pictures.bMade = true;
    }
    return pictures.bCut ? &pictures : nullptr;
}

void CTimeDigits::Make(Pictures& pictures, Look look) const {
    pictures.bCut = false;
    // What the label is painted over: its parent's plain background.
    const QWidget* pParent = m_pLabel->parentWidget();
    if (pParent == nullptr || m_placement.szDevice.isEmpty() ||
        !SetsTabular(QFontMetricsF(m_pLabel->font(), m_pLabel))) {
        return;
    }
    const QBrush brBack = pParent->palette().brush(pParent->backgroundRole());
    if (brBack.style() != Qt::SolidPattern || !brBack.color().isValid()) {
        return;
    }
    const QRgb rgbBack = brBack.color().rgb() | 0xFF000000u;

    // The label painted with each digit in every place, on the device pixels of its place in
    // the window: the same font, antialiasing and offset within the pixel as on screen.
    QLabel twin;
    LookAlike(twin, *m_pLabel);
    twin.setEnabled(look == Normal);
    std::array<QImage, kPictures> arrTimes;
    for (int nDigit = 0; nDigit < kPictures; ++nDigit) {
        QImage& image = arrTimes[nDigit];
        image = QImage(m_placement.szDevice, QImage::Format_RGB32);
        image.fill(rgbBack);
        image.setDevicePixelRatio(m_placement.fRatio);
        twin.setText(TimeOfDigit(nDigit));
        QPainter painter(&image);
        painter.translate(m_placement.ptPhase / m_placement.fRatio);
        twin.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    // The characters' cells: each column run that any of them inks, with the blank columns
    // after it. Eight runs, one a character, or the pictures could not be cut apart.
    const int nWidth = m_placement.szDevice.width();
    const int nHeight = m_placement.szDevice.height();
    std::vector<bool> arrInkedColumn(nWidth, false);
    int nTop = nHeight, nBottom = 0;
    for (const QImage& image : arrTimes) {
        for (int y = 0; y < nHeight; ++y) {
            const auto* pLine = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < nWidth; ++x) {
                if (pLine[x] != rgbBack) {
                    arrInkedColumn[x] = true;
                    nTop = std::min(nTop, y);
                    nBottom = std::max(nBottom, y + 1);
                }
            }
        }
    }
    int nRuns = 0;
    int nLastInked = -1;
    for (int x = 0; x < nWidth; ++x) {
        if (arrInkedColumn[x] && (x == 0 || !arrInkedColumn[x - 1])) {
            if (nRuns == kChars) {
                return;
            }
            pictures.arrEdges[nRuns++] = x;
        }
        if (arrInkedColumn[x]) {
            nLastInked = x;
        }
    }
    if (nRuns != kChars) {
        return;
    }
    pictures.arrEdges[kChars] = nLastInked + 1;
    pictures.nTop = nTop;
    pictures.nBottom = nBottom;

    for (int nChar = 0; nChar < kChars; ++nChar) {
        const QRect rcCell(pictures.arrEdges[nChar], nTop,
                           pictures.arrEdges[nChar + 1] - pictures.arrEdges[nChar], nBottom - nTop);
        auto& arrCells = pictures.arrCells[nChar];
        for (int nDigit = 0; nDigit < kPictures; ++nDigit) {
            arrCells[nDigit] = arrTimes[nDigit].copy(rcCell);
        }
        if (IsColon(nChar)) {
            // A colon that moves with the digits beside it would betray a font that sets them
            // apart by their shapes.
            for (int nDigit = 1; nDigit < kPictures; ++nDigit) {
                if (arrCells[nDigit] != arrCells[0]) {
                    return;
                }
                arrCells[nDigit] = QImage();
            }
            continue;
        }
        // A digit painted alike in another place keeps one picture.
        for (int nEarlier = 0; nEarlier < nChar; ++nEarlier) {
            auto& arrEarlier = pictures.arrCells[nEarlier];
            for (int nDigit = 0; nDigit < kPictures && !IsColon(nEarlier); ++nDigit) {
                if (arrCells[nDigit] == arrEarlier[nDigit]) {
                    arrCells[nDigit] = arrEarlier[nDigit];
                }
            }
        }
    }
    pictures.bCut = true;
}

QRect CTimeDigits::CellRect(const Pictures& pictures, int nChar) const {
    const qreal fRatio = m_placement.fRatio;
    const QPointF ptDevice = QPointF(pictures.arrEdges[nChar], pictures.nTop) - m_placement.ptPhase;
    const QSizeF szDevice(pictures.arrEdges[nChar + 1] - pictures.arrEdges[nChar],
                          pictures.nBottom - pictures.nTop);
    return QRectF(ptDevice / fRatio, szDevice / fRatio).toAlignedRect();
}

void CTimeDigits::Paint(const Pictures& pictures, const QRegion& rgnDirty) {
    const QString strText = m_pLabel->text();
    QPainter painter(m_pLabel);
    for (int nChar = 0; nChar < kChars; ++nChar) {
        if (!rgnDirty.intersects(CellRect(pictures, nChar))) {
            continue;
        }
        const int nDigit = IsColon(nChar) ? 0 : strText[nChar].unicode() - u'0';
        // Whole device pixels at the place the label's own painting puts them.
        const QPointF ptDevice =
            QPointF(pictures.arrEdges[nChar], pictures.nTop) - m_placement.ptPhase;
        painter.drawImage(ptDevice / m_placement.fRatio, pictures.arrCells[nChar][nDigit]);
    }
}

bool CTimeDigits::IsPaintingText() {
    return IsTimeShape(m_pLabel->text()) && Prepared(true) != nullptr;
}

void CTimeDigits::SetText(const QString& strText) {
    const QString strOld = m_pLabel->text();
    if (strText == strOld) {
        return;
    }
    const Pictures* pPictures = m_pLabel->isVisible() && IsTimeShape(strOld) && IsTimeShape(strText)
                                    ? Prepared(true)
                                    : nullptr;
    if (pPictures == nullptr) {
        m_pLabel->setText(strText);
        return;
    }
    // The label would mark all of itself for repainting; the characters that changed are
    // enough. Its text, and the notice to screen readers, are as ever.
    const bool bUpdatesOff = m_pLabel->testAttribute(Qt::WA_UpdatesDisabled);
    m_pLabel->setAttribute(Qt::WA_UpdatesDisabled, true);
    m_pLabel->setText(strText);
    m_pLabel->setAttribute(Qt::WA_UpdatesDisabled, bUpdatesOff);
    for (int nChar = 0; nChar < kChars; ++nChar) {
        if (strText[nChar] != strOld[nChar]) {
            m_pLabel->update(CellRect(*pPictures, nChar));
        }
    }
}

bool CTimeDigits::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != m_pLabel) {
        return false;
    }
    switch (pEvent->type()) {
        case QEvent::Paint:
            // The pictures are made at the first change of the time, not for the window's
            // first showing: until a countdown runs, the label's own painting is as cheap.
            if (IsTimeShape(m_pLabel->text())) {
                if (const Pictures* pPictures = Prepared(false)) {
                    Paint(*pPictures, static_cast<QPaintEvent*>(pEvent)->region());
                    return true;
                }
            }
            return false;
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::ContentsRectChange:
            Forget();
            return false;
        default:
            return false;
    }
}
