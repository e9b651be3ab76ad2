#include "display/notify_dlg.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "display/area_button.h"
#include "display/notification_role.h"
#include "platform/window_system.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/picture_cache.h"

namespace {
constexpr QRgb kTextColor = 0xFFFFF200;
// The small texts are set like the picture's own words, in its typeface and its colours: the
// link in the light cyan of its button, the time in a dimmer shade of its caption.
const QColor kLinkColor(0x4F, 0xE0, 0xF4);
const QColor kLinkHoverColor(0xC8, 0xF7, 0xFD);
const QColor kTimeColor(0x8C, 0xC4, 0xCE);
constexpr int kLinkPixels = 12;
constexpr int kTimePixels = 11;
constexpr int kSmallestPixels = 8;
// The link ends a few pixels short of the picture's button, on the button's middle line.
constexpr int kLinkRight = 165;
constexpr int kLinkTop = 94;
constexpr int kLinkHeight = 20;
// The time stands in the picture's top-left corner, clear of the clock and of the name.
constexpr int kTimeLeft = 14;
constexpr int kTimeTop = 4;
constexpr int kTimeHeight = 15;

// The face is the module's; the others stand in on a desktop that lacks it.
QFont PictureFont(unsigned nFaceId, int nPixels) {
    QFont font;
    font.setFamilies(
        {LoadText(nFaceId), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")});
    font.setPixelSize(nPixels);
    return font;
}

QFont LinkFont() {
    QFont font = PictureFont(TextId::SnoozeLinkFont, kLinkPixels);
    font.setUnderline(true);
    return font;
}

// The picture's font at nPixels, made smaller until strText fits nWidth: a locale's long time
// format must not run off the window.
QFont FittingFont(const QString& strText, int nPixels, int nWidth) {
    QFont font = PictureFont(TextId::TimeWasUpFont, nPixels);
    while (font.pixelSize() > kSmallestPixels &&
           QFontMetrics(font).horizontalAdvance(strText) > nWidth) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}
}  // namespace

CNotifyDlg::CNotifyDlg()
    // Placed by its own slides alone.
    : QDialog(nullptr, SelfPlacedPopupFlags()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("187"));
    setMouseTracking(true);
    setGeometry(0, 0, kWidth, kHeight);
    setFixedSize(kWidth, kHeight);
    // Read aloud as it slides up, though it never takes the keyboard.
    ReadAsNotification(this);
    m_pSnoozeButton = new CAreaButton(LoadText(TextId::MenuSnooze), this);
    m_pDismissButton = new CAreaButton(LoadText(TextId::PopupDismiss), this);
    m_pDismissButton->setGeometry(171, 91, kWidth - 171, kHeight - 91);
    connect(m_pSnoozeButton, &CAreaButton::clicked, this, &CNotifyDlg::SnoozeClicked);
    connect(m_pDismissButton, &CAreaButton::clicked, this, &CNotifyDlg::Clicked);
}

void CNotifyDlg::showEvent(QShowEvent* pEvent) {
    // Made at the first showing, not with the program's start; marked before it is mapped.
    if (!std::exchange(m_bMarked, true)) {
        MarkAsNotification(this);
    }
    // A screen reader reads what the picture says, as it comes into view.
    setAccessibleName(m_strName);
    const QString strTimesUp = LoadText(TextId::PopupTimesUp);
    setAccessibleDescription(m_strTimeUp.isEmpty() ? strTimesUp : strTimesUp + ' ' + m_strTimeUp);
    m_pSnoozeButton->setGeometry(SnoozeArea());
    QDialog::showEvent(pEvent);
}

QRect CNotifyDlg::SnoozeTextRect() const {
    const int nWidth = QFontMetrics(LinkFont()).horizontalAdvance(LoadText(TextId::MenuSnooze));
    return QRect(kLinkRight + 1 - nWidth, kLinkTop, nWidth, kLinkHeight);
}

QRect CNotifyDlg::SnoozeArea() const {
    // A gap of plain picture is left before the click area, so that the hand over each tells
    // where one ends and the other begins.
    return SnoozeTextRect().adjusted(-4, 0, 3, 0);
}

void CNotifyDlg::paintEvent(QPaintEvent*) {
    const bool bChinese = g_nLanguage == LanguageChinese;
    QPainter painter(this);
    CPictureCache::Shared().Draw(
        painter, QPoint(0, 0),
        bChinese ? QStringLiteral("img/notify_cn.png") : QStringLiteral("img/notify_en.png"));
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!m_strTimeUp.isEmpty()) {
        const int nWidth = kWidth - 2 * kTimeLeft;
        painter.setFont(FittingFont(m_strTimeUp, kTimePixels, nWidth));
        painter.setPen(kTimeColor);
        painter.drawText(QRect(kTimeLeft, kTimeTop, nWidth, kTimeHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strTimeUp);
    }
    painter.setFont(LinkFont());
    painter.setPen(m_bSnoozeHovered ? kLinkHoverColor : kLinkColor);
    painter.drawText(SnoozeTextRect(),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     LoadText(TextId::MenuSnooze));

    QFont font(LoadText(TextId::NotifyFont));
    font.setPixelSize(bChinese ? 34 : 24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(kTextColor));
    painter.drawText(QRect(80, 30, 4096, 4096),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     m_strName);
    // The thin border of the window.
    painter.setPen(QColor(0x0B, 0x6A, 0x78));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CNotifyDlg::SetSnoozeHovered(bool bHovered) {
    if (std::exchange(m_bSnoozeHovered, bHovered) != bHovered) {
        update(SnoozeArea());
    }
}

void CNotifyDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    const bool bOnSnooze = SnoozeArea().contains(pt);
    SetSnoozeHovered(bOnSnooze);
    setCursor(IsInClickArea(pt) || bOnSnooze ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QDialog::mouseMoveEvent(pEvent);
}

void CNotifyDlg::leaveEvent(QEvent* pEvent) {
    SetSnoozeHovered(false);
    QDialog::leaveEvent(pEvent);
}

void CNotifyDlg::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        const QPoint pt = pEvent->position().toPoint();
        if (IsInClickArea(pt)) {
            emit Clicked();
        } else if (SnoozeArea().contains(pt)) {
            emit SnoozeClicked();
        }
    }
    QDialog::mousePressEvent(pEvent);
}
