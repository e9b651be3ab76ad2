#include "countdown/main_buttons.h"

#include <QKeyEvent>

#include "text/text_ids.h"
#include "text/texts.h"
#include "ui/layout_controls.h"
#include "ui/picture_button.h"

namespace {
const QSize kButtonIconSize(38, 38);
const QSize kMoreIconSize(18, 38);
}  // namespace

CMainButtons::CMainButtons(CRequiredControls& controls)
    : m_btnStart(controls.Require<CPictureButton>(IDC_START_STOP)),
      m_btnReset(controls.Require<CPictureButton>(IDC_RESET)),
      m_btnSettings(controls.Require<CPictureButton>(IDC_SETTINGS)),
      m_btnDonate(controls.Require<CPictureButton>(IDC_DONATE)),
      m_btnExit(controls.Require<CPictureButton>(IDC_EXIT)),
      m_btnHome(controls.Require<CPictureButton>(IDC_HOME)),
      m_btnMore(controls.Require<CPictureButton>(IDC_MORE)) {}

void CMainButtons::SetUp() {
    for (CPictureButton* pButton :
         {m_btnStart, m_btnReset, m_btnSettings, m_btnDonate, m_btnExit, m_btnHome, m_btnMore}) {
        pButton->setFlat(true);
        pButton->setIconSize(pButton == m_btnMore ? kMoreIconSize : kButtonIconSize);
        pButton->installEventFilter(this);
    }
    // A push button clicks at each press of Return, and the window hands one that reaches it to
    // its default button, the start button.
    m_btnStart->window()->installEventFilter(this);
    // The start button offers to stop while a countdown runs; reset and settings are greyed
    // out then, but not when a side dialog disables them.
    m_btnStart->SetFaces(LoadFaces(144, 156));
    m_btnStart->SetAlternateFaces(LoadFaces(145, 160));
    m_btnReset->SetFaces(LoadFaces(146, 162));
    m_btnReset->SetAlternateFaces(LoadFaces(146, 162, 155));
    m_btnSettings->SetFaces(LoadFaces(143, 161));
    m_btnSettings->SetAlternateFaces(LoadFaces(143, 161, 154));
    m_btnDonate->SetFaces(LoadFaces(180, 182));
    m_btnExit->SetFaces(LoadFaces(166, 165));
    m_btnMore->SetFaces(LoadFaces(186));
    m_btnStart->setDefault(true);
    m_btnStart->setAutoDefault(true);
    m_btnReset->setToolTip(LoadText(TextId::ResetTip));
    m_btnSettings->setToolTip(LoadText(TextId::SettingsTip));
    m_btnDonate->setToolTip(LoadText(TextId::DonateTip));
    m_btnExit->setToolTip(LoadText(TextId::ExitTip));
    m_btnMore->setToolTip(LoadText(TextId::MoreTip));
    m_btnSettings->hide();
    m_btnExit->hide();
    m_btnHome->hide();
}

bool CMainButtons::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // The more button's click does not tell how it came; the menu it opens needs to know.
    if (pEvent->type() == QEvent::KeyPress && pWatched == m_btnMore) {
        m_bMoreByKey = true;
    } else if (pEvent->type() == QEvent::MouseButtonPress && pWatched == m_btnMore) {
        m_bMoreByKey = false;
    }
    // Held down, or left down by a tool whose release went astray, Return would start and stop
    // the countdown with each of the server's repeats.
    if (pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
        if ((pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) &&
            m_keyRepeats.IsRepeat(*pKey)) {
            return true;
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void CMainButtons::ShowLook(bool bRunning, bool bSideDialogOpen) {
    for (CPictureButton* pButton : {m_btnStart, m_btnReset, m_btnSettings}) {
        pButton->SetAlternate(bRunning);
    }
    // A screen reader names the button by what it does now, as the face shows it; the button
    // has no text of its own, and the tip alone would be read after a stale name.
    const QString strStartStop = LoadText(bRunning ? TextId::StopTip : TextId::StartTip);
    m_btnStart->setToolTip(strStartStop);
    m_btnStart->setAccessibleName(strStartStop);
    m_btnReset->setEnabled(!bSideDialogOpen && !bRunning);
    m_btnSettings->setEnabled(!bSideDialogOpen && !bRunning);
    m_btnDonate->setEnabled(!bSideDialogOpen);
    m_btnMore->setEnabled(!bSideDialogOpen);
}
