#include "display/notify_dlg.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/window_system.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/picture_cache.h"

namespace {
constexpr QRgb kTextColor = 0xFFFFF200;
}  // namespace

CNotifyDlg::CNotifyDlg(QWidget* pOwner)
    // Placed by its own slides alone.
    : QDialog(pOwner, SelfPlacedPopupFlags()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("187"));
    setMouseTracking(true);
    setGeometry(0, 0, kWidth, kHeight);
    setFixedSize(kWidth, kHeight);
}

void CNotifyDlg::paintEvent(QPaintEvent*) {
    const bool bChinese = g_nLanguage == LanguageChinese;
    QPainter painter(this);
    // Looked up on every paint, so that a picture replaced on disk shows at once.
    const QImage picture = CPictureCache::Shared().Picture(
        bChinese ? QStringLiteral("img/notify_cn.png") : QStringLiteral("img/notify_en.png"));
    if (!picture.isNull()) {
        painter.drawImage(QRect(QPoint(0, 0), picture.size()), picture);
    }
    QFont font(LoadText(TextId::NotifyFont));
    font.setPixelSize(bChinese ? 34 : 24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(kTextColor));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(QRect(80, 30, 4096, 4096),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     m_strName);
    // The thin border of the window.
    painter.setPen(QColor(0x0B, 0x6A, 0x78));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CNotifyDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    setCursor(IsInClickArea(pEvent->position().toPoint()) ? Qt::PointingHandCursor
                                                          : Qt::ArrowCursor);
    QDialog::mouseMoveEvent(pEvent);
}

void CNotifyDlg::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && IsInClickArea(pEvent->position().toPoint())) {
        emit Clicked();
    }
    QDialog::mousePressEvent(pEvent);
}
