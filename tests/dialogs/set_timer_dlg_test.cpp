#include "dialogs/set_timer_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "core/alert_type.h"
#include "dialog_probe.h"
#include "fake_music_player.h"
#include "icon_probe.h"
#include "message_ids.h"
#include "module_guard.h"
#include "platform/fonts.h"
#include "private_sound_server.h"
#include "program_folder.h"
#include "recording_message_box.h"
#include "sound/gst/gst_music_player.h"
#include "sound/module_player.h"
#include "test_paths.h"
#include "text/language.h"
#include "ui/resources.h"
#include "wait_for.h"

namespace {

constexpr unsigned kIconPlay = 144, kIconStop = 145, kIconSelect = 139, kIconCancel = 148;
constexpr unsigned kIconPlayHot = 156, kIconStopHot = 160, kIconSelectHot = 159,
                   kIconCancelHot = 157;

QString Sound(const char* pszFile) {
    return QDir::currentPath() + QStringLiteral("/sound/") + QString::fromUtf8(pszFile);
}

bool ShowsIcon(const QPushButton* pButton, unsigned nIconId) {
    const QSize size(32, 32);
    return pButton->icon().pixmap(size).toImage() == LoadIcon(nIconId).pixmap(size).toImage();
}

// The same picture, allowing for the faint shade a style may lay over a group box's inside.
bool LooksLike(const QImage& shown, const QImage& picture) {
    if (shown.size() != picture.size()) {
        return false;
    }
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage b = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int nDiff : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                if (std::abs(nDiff) > 16) {
                    return false;
                }
            }
        }
    }
    return true;
}

std::vector<QString> Lines(const QListWidget* pList) {
    std::vector<QString> arrLines;
    for (int nRow = 0; nRow < pList->count(); ++nRow) {
        arrLines.push_back(pList->item(nRow)->text());
    }
    return arrLines;
}

// The dialog as the main window opens it, in a program folder of six real sounds and the
// sound-name table the main window writes. Its previews play on a fake player whose sound lasts
// until the test ends it; one test previews on the real player, to the sound's own end.
class SetTimerDlg : public ::testing::Test {
  protected:
    enum class Player { Fake, Real, Module };

    SetTimerDlg() {
        g_nLanguage = LanguageChinese;
        m_folder.Write(QStringLiteral("en2cn.ini"),
                       "[EN-CN]\nDing=嘀嘀嘀\nBugle=军号声\nSound of water=流水声\n"
                       "Fresh Morning=清新的早晨\nRing_01=提示音_01\nRing_02=类似木鱼的声音\n");
        for (const char* pszPicture : {"img/alert-cn.png", "img/alert-en.png"}) {
            QDir().mkpath(m_folder.Path(QStringLiteral("img")));
            QFile::copy(PathIn(kProgramDir, "/") + pszPicture,
                        m_folder.Path(QString::fromLatin1(pszPicture)));
        }
    }
    ~SetTimerDlg() override { g_nLanguage = 0; }

    // Made and shown the way the main window runs it, but without blocking the test.
    void Open(const QString& strSoundPath, const QString& strRepAlert, int nAlertType,
              Player player = Player::Fake) {
        // The dialog before goes first, and its player with it.
        m_pDlg.reset();
        m_pRealPlayer = nullptr;
        m_pDlg = std::make_unique<CSetTimerDlg>(
            m_messages,
            [this, player](QObject* pContext,
                           std::function<void()> fnEventQueued) -> std::unique_ptr<IMusicPlayer> {
                switch (player) {
                    case Player::Fake:
                        return std::make_unique<CFakeMusicPlayer>(
                            pContext, std::move(fnEventQueued), &m_pPlayer);
                    case Player::Module:
                        // As the program makes it, with the module of the program's folder.
                        return std::make_unique<CModulePlayer>(
                            pContext, std::move(fnEventQueued),
                            PathIn(kProgramDir, "/libvorlane_gst.so"),
                            CModulePlayer::Loading::Ahead);
                    case Player::Real:
                        break;
                }
                auto pPlayer = std::make_unique<CMusicPlayer>(pContext, std::move(fnEventQueued));
                m_pRealPlayer = pPlayer.get();
                return pPlayer;
            });
        Set(strSoundPath, strRepAlert, nAlertType);
        m_pDlg->show();
    }
    void Set(const QString& strSoundPath, const QString& strRepAlert, int nAlertType) {
        m_pDlg->m_strSoundPath = strSoundPath;
        m_pDlg->m_strRepAlert = strRepAlert;
        m_pDlg->m_nAlertType = nAlertType;
    }
    // The dialog's player, whichever it is.
    const IMusicPlayer* ThePlayer() const {
        return m_pRealPlayer != nullptr ? static_cast<const IMusicPlayer*>(m_pRealPlayer)
                                        : m_pPlayer;
    }

    template <typename Control>
    Control* Find(int nId) const {
        auto* pControl = m_pDlg->findChild<Control*>(QString::number(nId));
        EXPECT_NE(pControl, nullptr) << nId;
        return pControl;
    }
    QListWidget* List() const { return Find<QListWidget>(IDC_SOUND_LIST); }
    QPushButton* Preview() const { return Find<QPushButton>(IDC_PREVIEW); }
    QPushButton* Select() const { return Find<QPushButton>(IDC_SELECT); }
    QPushButton* Cancel() const { return Find<QPushButton>(IDC_CANCEL); }
    QCheckBox* Repeat() const { return Find<QCheckBox>(IDC_REPEAT); }
    QRadioButton* SoundRadio() const { return Find<QRadioButton>(IDC_SOUND_ALERT); }
    QRadioButton* NotifyRadio() const { return Find<QRadioButton>(IDC_NOTIFY_ALERT); }

    QString SelectedLine() const {
        const auto arrSelected = List()->selectedItems();
        return arrSelected.size() == 1 ? arrSelected.first()->text() : QString();
    }
    void ChooseLine(const QString& strLine) const {
        const auto arrLines = List()->findItems(strLine, Qt::MatchExactly);
        ASSERT_EQ(arrLines.size(), 1) << strLine.toStdString();
        List()->setCurrentItem(arrLines.first());
    }
    // Whether the sound is coming out: the real player's position moves on; the fake plays
    // from the moment it is told to, and it must have been told to play the dialog's sound.
    bool SoundComesOut() const {
        if (m_pRealPlayer != nullptr) {
            return WaitFor([&] { return m_pRealPlayer->PositionMs() > 0; });
        }
        if (m_pPlayer == nullptr || !m_pPlayer->IsPlaying()) {
            return false;
        }
        const std::vector<QString>& arrCalls = m_pPlayer->m_arrCalls;
        return arrCalls.size() >= 2 &&
               arrCalls[arrCalls.size() - 2] == "open " + m_pDlg->m_strSoundPath &&
               arrCalls.back() == "play";
    }
    // Presses preview and waits until the sound is really coming out.
    void StartPreview() const {
        Preview()->click();
        ASSERT_NE(ThePlayer(), nullptr);
        ASSERT_TRUE(ThePlayer()->IsPlaying());
        ASSERT_TRUE(SoundComesOut());
    }
    // The preview has stopped and rewound, and the button offers to play again. The fake
    // rewinds as it stops, as the real player does, so its last call must be the stop.
    void ExpectPreviewStopped() const {
        ASSERT_NE(ThePlayer(), nullptr);
        EXPECT_FALSE(ThePlayer()->IsPlaying());
        if (m_pRealPlayer != nullptr) {
            EXPECT_EQ(m_pRealPlayer->PositionMs(), 0);
        } else {
            ASSERT_FALSE(m_pPlayer->m_arrCalls.empty());
            EXPECT_EQ(m_pPlayer->m_arrCalls.back(), "stop");
        }
        EXPECT_FALSE(m_pDlg->IsPreviewing());
        EXPECT_TRUE(ShowsIcon(Preview(), kIconPlay));
        EXPECT_EQ(Preview()->toolTip(), LoadText(60));
    }

    CProgramFolder m_folder{CProgramFolder::Sounds::Real};
    CRecordingMessageBox m_messages;
    // Before the dialog, which clears it when its player goes.
    CFakeMusicPlayer* m_pPlayer = nullptr;
    CMusicPlayer* m_pRealPlayer = nullptr;
    std::unique_ptr<CSetTimerDlg> m_pDlg;
};

TEST_F(SetTimerDlg, OpensOnTheCurrentSoundInTheListOfTheLanguage) {
    struct Case {
        const char* what;
        int nLanguage;
        QString strSoundPath;
        std::vector<QString> arrLines;  // as the list shows them
        QString strSelected;
    };
    const std::vector<QString> kChinese = {"嘀嘀嘀", "军号声",     "类似木鱼的声音",
                                           "流水声", "清新的早晨", "提示音_01"};
    const std::vector<QString> kEnglish = {"Bugle",   "Ding",    "Fresh Morning",
                                           "Ring_01", "Ring_02", "Sound of water"};
    const Case cases[] = {
        {"Chinese, a listed sound", LanguageChinese, Sound("Ring_02.mp3"), kChinese,
         "类似木鱼的声音"},
        {"English, a listed sound", LanguageEnglish, Sound("Sound of water.mp3"), kEnglish,
         "Sound of water"},
        // The first sound in search order is Bugle, which is not the first line in Chinese.
        {"Chinese, a path in other letter case", LanguageChinese, Sound("ring_02.mp3"), kChinese,
         "军号声"},
        {"Chinese, a path in another folder", LanguageChinese, "/elsewhere/sound/Ding.mp3",
         kChinese, "军号声"},
        {"English, no path", LanguageEnglish, QString(), kEnglish, "Bugle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CEnglishModuleGuard> pEnglish;
        if (c.nLanguage == LanguageEnglish) {
            pEnglish = std::make_unique<CEnglishModuleGuard>();
        }
        g_nLanguage = c.nLanguage;
        Open(c.strSoundPath, QStringLiteral("0"), AlertSound);
        EXPECT_EQ(m_pDlg->windowTitle(), LoadText(4));
        EXPECT_EQ(Lines(List()), c.arrLines);
        EXPECT_EQ(SelectedLine(), c.strSelected);
        EXPECT_TRUE(SoundRadio()->isChecked());
        EXPECT_FALSE(NotifyRadio()->isChecked());
        EXPECT_TRUE(ShowsIcon(Preview(), kIconPlay));
        EXPECT_TRUE(ShowsIcon(Select(), kIconSelect));
        EXPECT_TRUE(ShowsIcon(Cancel(), kIconCancel));
        for (const QPushButton* pButton : {Preview(), Select(), Cancel()}) {
            EXPECT_TRUE(DrawsItsIconUnscaled(pButton)) << pButton->objectName().toStdString();
        }
        EXPECT_EQ(Preview()->toolTip(), LoadText(60));
        EXPECT_EQ(Select()->toolTip(), LoadText(62));
        EXPECT_EQ(Cancel()->toolTip(), LoadText(63));
        EXPECT_TRUE(m_messages.m_arrShown.empty());
        m_pDlg.reset();
    }
}

TEST_F(SetTimerDlg, RepeatBoxIsCheckedByExactlyOneAndSelectWritesItBack) {
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"0", false}, {"", false}, {" 1", false}, {"01", false}, {"true", false},
    };
    for (const auto& [pszRepAlert, bChecked] : cases) {
        SCOPED_TRACE(pszRepAlert);
        Open(Sound("Ding.mp3"), QString::fromUtf8(pszRepAlert), AlertSound);
        EXPECT_EQ(Repeat()->isChecked(), bChecked);
        Select()->click();
        EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
        EXPECT_EQ(m_pDlg->m_strRepAlert, bChecked ? "1" : "0");
        EXPECT_EQ(m_pDlg->m_strSoundPath, Sound("Ding.mp3"));
        EXPECT_EQ(m_pDlg->m_nAlertType, AlertSound);
    }
}

// A settings file without the alert type (or with one the program does not know) alerts by
// sound, so the dialog opens on the sound alert and Select hands back what the user picked.
TEST_F(SetTimerDlg, AMissingOrUnknownAlertTypeOpensOnTheSoundAlertAndSelectKeepsThePick) {
    for (int nAlertType : {0, 7}) {
        SCOPED_TRACE(nAlertType);
        Open(Sound("Ding.mp3"), QStringLiteral("0"), nAlertType);
        EXPECT_TRUE(SoundRadio()->isChecked());
        EXPECT_FALSE(NotifyRadio()->isChecked());
        for (const QWidget* pControl :
             {static_cast<QWidget*>(List()), static_cast<QWidget*>(Repeat()),
              static_cast<QWidget*>(Preview())}) {
            EXPECT_TRUE(pControl->isVisible()) << pControl->objectName().toStdString();
        }
        EXPECT_EQ(SelectedLine(), "嘀嘀嘀");
        ChooseLine(QStringLiteral("军号声"));
        Repeat()->setChecked(true);
        Select()->click();
        EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
        EXPECT_EQ(m_pDlg->m_strSoundPath, Sound("Bugle.mp3"));
        EXPECT_EQ(m_pDlg->m_strRepAlert, "1");
        EXPECT_EQ(m_pDlg->m_nAlertType, AlertSound);
    }
}

// A real sound on the real player, played to its own end.
TEST_F(SetTimerDlg, APreviewPlaysOnceAndTheButtonOffersToPlayAgain) {
    Open(Sound("Bugle.mp3"), QStringLiteral("0"), AlertSound, Player::Real);
    ChooseLine(QStringLiteral("嘀嘀嘀"));
    StartPreview();
    EXPECT_TRUE(m_pDlg->IsPreviewing());
    EXPECT_TRUE(ShowsIcon(Preview(), kIconStop));
    EXPECT_EQ(Preview()->toolTip(), LoadText(61));
    EXPECT_EQ(m_pDlg->m_strSoundPath, Sound("Ding.mp3"));

    // The sound's own end, reported by the player, brings the play face back.
    ASSERT_TRUE(WaitFor([&] { return ShowsIcon(Preview(), kIconPlay); }));
    ExpectPreviewStopped();
}

TEST_F(SetTimerDlg, PressingPreviewDuringAPreviewStopsItAtOnce) {
    Open(Sound("Sound of water.mp3"), QStringLiteral("0"), AlertSound);
    StartPreview();
    Preview()->click();
    ExpectPreviewStopped();
    // And the next press plays again.
    StartPreview();
    EXPECT_TRUE(ShowsIcon(Preview(), kIconStop));
}

TEST_F(SetTimerDlg, SelectDuringAPreviewStopsItAndHandsBackThePreviewedSound) {
    Open(Sound("Bugle.mp3"), QStringLiteral("1"), AlertSound);
    bool bPlayed = false;
    QTimer::singleShot(0, m_pDlg.get(), [&] {
        ChooseLine(QStringLiteral("清新的早晨"));
        Preview()->click();
        bPlayed = SoundComesOut();
        // Pressed whatever happened, so that the dialog always ends.
        Select()->click();
    });
    EXPECT_EQ(m_pDlg->DoModal(), QDialog::Accepted);
    EXPECT_TRUE(bPlayed);
    ExpectPreviewStopped();
    EXPECT_EQ(m_pDlg->m_strSoundPath, Sound("Fresh Morning.mp3"));
    EXPECT_EQ(m_pDlg->m_strRepAlert, "1");
    EXPECT_EQ(m_pDlg->m_nAlertType, AlertSound);
}

TEST_F(SetTimerDlg, TheNotificationRadioStopsAPreviewThatStillChangedTheSound) {
    Open(Sound("Bugle.mp3"), QStringLiteral("1"), AlertSound);
    ChooseLine(QStringLiteral("流水声"));
    StartPreview();
    NotifyRadio()->click();
    ExpectPreviewStopped();
    EXPECT_FALSE(List()->isVisible());
    // The box unchecked in sound mode counts for nothing once the popup is chosen.
    Repeat()->setChecked(false);
    Select()->click();
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_pDlg->m_nAlertType, AlertNotify);
    EXPECT_EQ(m_pDlg->m_strSoundPath, Sound("Sound of water.mp3"));
    EXPECT_EQ(m_pDlg->m_strRepAlert, "1");
}

TEST_F(SetTimerDlg, EveryOtherWayOfClosingStopsThePreviewAndAnswersCancel) {
    const std::pair<const char*, std::function<void(CSetTimerDlg&)>> ways[] = {
        {"cancel button", [&](CSetTimerDlg&) { Cancel()->click(); }},
        {"Escape key",
         [](CSetTimerDlg& dlg) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&dlg, &escape);
         }},
        {"close box", [](CSetTimerDlg& dlg) { dlg.close(); }},
    };
    for (const auto& [pszWay, pfnClose] : ways) {
        SCOPED_TRACE(pszWay);
        Open(Sound("Bugle.mp3"), QStringLiteral("1"), AlertSound);
        ChooseLine(QStringLiteral("提示音_01"));
        StartPreview();
        NotifyRadio()->click();
        SoundRadio()->click();
        Repeat()->setChecked(false);
        ChooseLine(QStringLiteral("类似木鱼的声音"));
        StartPreview();
        pfnClose(*m_pDlg);
        EXPECT_FALSE(m_pDlg->isVisible());
        EXPECT_EQ(m_pDlg->result(), QDialog::Rejected);
        ExpectPreviewStopped();
        // What the caller reads only after Select: the repeat setting is as it came in.
        EXPECT_EQ(m_pDlg->m_strRepAlert, "1");
        m_pDlg.reset();
    }
}

TEST_F(SetTimerDlg, ASoundFolderOfOtherThanSixSoundsIsReportedAndKeepsTheValues) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"five", [&] { QFile::remove(Sound("Ring_02.mp3")); }},
        {"seven", [&] { QFile::copy(Sound("Ding.mp3"), Sound("Extra.mp3")); }},
        {"none", [&] { QDir(QDir::currentPath() + "/sound").removeRecursively(); }},
    };
    for (const auto& [pszCase, pfnBreak] : cases) {
        SCOPED_TRACE(pszCase);
        CProgramFolder folder(CProgramFolder::Sounds::Real);
        pfnBreak();
        m_messages.Clear();
        Open(Sound("Ding.mp3"), QStringLiteral("1"), AlertSound);
        EXPECT_EQ(ShownErrorIds(m_messages, 64, 64), std::vector<unsigned>{64});
        EXPECT_EQ(List()->count(), 0);
        // The box shows the setting the caller gave, so Select does not turn repetition off.
        EXPECT_TRUE(Repeat()->isChecked());
        Select()->click();
        EXPECT_EQ(m_pDlg->m_strSoundPath, Sound("Ding.mp3"));
        EXPECT_EQ(m_pDlg->m_strRepAlert, "1");
        m_pDlg.reset();
    }
}

// Layout 5 in dialog units of 10-point 宋体, exactly as its template draws it, in both languages:
// with the base units pinned, "任务栏通知提醒" fits the 64 units of radio button 1054.
TEST_F(SetTimerDlg, TakesTheTemplatesSizesInBothLanguagesAndClipsNoText) {
    struct Place {
        int nId;  // 0 for the frame
        int nX, nY, nWidth, nHeight;
    };
    const Place places[] = {
        {1003, 20, 158, 25, 22}, {1004, 62, 158, 25, 22}, {1005, 104, 158, 25, 22},
        {1000, 14, 42, 121, 97}, {0, 9, 10, 132, 179},    {1017, 14, 143, 120, 10},
        {1053, 14, 25, 46, 10},  {1054, 72, 25, 64, 10},
    };
    MapWindowsFontFaces();
    for (int nLanguage : {LanguageChinese, LanguageEnglish}) {
        SCOPED_TRACE(nLanguage);
        std::unique_ptr<CEnglishModuleGuard> pEnglish;
        if (nLanguage == LanguageEnglish) {
            pEnglish = std::make_unique<CEnglishModuleGuard>();
        }
        g_nLanguage = nLanguage;
        Open(Sound("Ding.mp3"), QStringLiteral("0"), AlertSound);
        EXPECT_EQ(m_pDlg->size(), QSize(DluX(155), DluY(201)));
        for (const Place& place : places) {
            const QRect rcPlace = DluRect(place.nX, place.nY, place.nWidth, place.nHeight);
            const QWidget* pControl = ControlAt(*m_pDlg, rcPlace.topLeft());
            ASSERT_NE(pControl, nullptr) << place.nX << "," << place.nY;
            if (place.nId != 0) {
                EXPECT_EQ(pControl->objectName(), QString::number(place.nId));
            }
            EXPECT_EQ(pControl->size(), rcPlace.size())
                << place.nId << " at " << place.nX << "," << place.nY;
        }
        ExpectTextsFit(*m_pDlg);
        ExpectButtonTextsFit(*m_pDlg);
        m_pDlg.reset();
    }
}

TEST_F(SetTimerDlg, TheAlertPictureShowsOnlyInNotificationMode) {
    const std::pair<int, const char*> cases[] = {
        {LanguageChinese, "img/alert-cn.png"},
        {LanguageEnglish, "img/alert-en.png"},
    };
    for (const auto& [nLanguage, pszPicture] : cases) {
        SCOPED_TRACE(pszPicture);
        std::unique_ptr<CEnglishModuleGuard> pEnglish;
        if (nLanguage == LanguageEnglish) {
            pEnglish = std::make_unique<CEnglishModuleGuard>();
        }
        g_nLanguage = nLanguage;
        const QImage picture(QString::fromLatin1(pszPicture));
        ASSERT_FALSE(picture.isNull());
        const QRect rcPicture(QPoint(kAlertPictureX, kAlertPictureY), picture.size());
        auto shown = [&] { return LooksLike(m_pDlg->grab().toImage().copy(rcPicture), picture); };

        Open(Sound("Ding.mp3"), QStringLiteral("0"), AlertNotify);
        EXPECT_TRUE(NotifyRadio()->isChecked());
        EXPECT_EQ(m_pDlg->m_nAlertType, AlertNotify);
        for (QWidget* pControl : {static_cast<QWidget*>(List()), static_cast<QWidget*>(Repeat()),
                                  static_cast<QWidget*>(Preview())}) {
            EXPECT_FALSE(pControl->isVisible()) << pControl->objectName().toStdString();
        }
        EXPECT_TRUE(shown());

        SoundRadio()->click();
        EXPECT_EQ(m_pDlg->m_nAlertType, AlertSound);
        EXPECT_TRUE(List()->isVisible());
        EXPECT_TRUE(Repeat()->isVisible());
        EXPECT_TRUE(Preview()->isVisible());
        // The list covers every pixel of it.
        EXPECT_TRUE(List()->geometry().contains(rcPicture));
        EXPECT_FALSE(shown());

        NotifyRadio()->click();
        EXPECT_TRUE(shown());
        m_pDlg.reset();
    }
}

TEST_F(SetTimerDlg, ButtonsLightUpUnderThePointerInTheirCurrentFace) {
    Open(Sound("Sound of water.mp3"), QStringLiteral("0"), AlertSound);
    auto hover = [](QPushButton* pButton, bool bEnter) {
        if (bEnter) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(pButton, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(pButton, &leave);
        }
    };
    const std::tuple<const char*, std::function<QPushButton*()>, unsigned, unsigned> cases[] = {
        {"preview", [&] { return Preview(); }, kIconPlayHot, kIconPlay},
        {"select", [&] { return Select(); }, kIconSelectHot, kIconSelect},
        {"cancel", [&] { return Cancel(); }, kIconCancelHot, kIconCancel},
    };
    for (const auto& [pszButton, pfnButton, nHot, nNormal] : cases) {
        SCOPED_TRACE(pszButton);
        hover(pfnButton(), true);
        EXPECT_TRUE(ShowsIcon(pfnButton(), nHot));
        hover(pfnButton(), false);
        EXPECT_TRUE(ShowsIcon(pfnButton(), nNormal));
    }
    StartPreview();
    hover(Preview(), true);
    EXPECT_TRUE(ShowsIcon(Preview(), kIconStopHot));
    EXPECT_EQ(Preview()->toolTip(), LoadText(61));
    hover(Preview(), false);
    EXPECT_TRUE(ShowsIcon(Preview(), kIconStop));
}

TEST_F(SetTimerDlg, ASoundThatCannotBeDecodedIsNotPreviewed) {
    CProgramFolder emptySounds(CProgramFolder::Sounds::Empty);
    // Named by their titles, so that each line stands for its own file.
    CEnglishModuleGuard english;
    g_nLanguage = LanguageEnglish;
    Open(Sound("Ring_01.mp3"), QStringLiteral("0"), AlertSound);
    ASSERT_NE(m_pPlayer, nullptr);
    // As the real player refuses an empty file.
    m_pPlayer->m_bOpenAccepted = false;
    for (int nPress = 0; nPress < 2; ++nPress) {
        SCOPED_TRACE(nPress);
        Preview()->click();
        EXPECT_EQ(m_pPlayer->m_arrCalls.back(), "open " + Sound("Ring_01.mp3"));
        EXPECT_FALSE(m_pPlayer->IsPlaying());
        EXPECT_FALSE(m_pDlg->IsPreviewing());
        EXPECT_TRUE(ShowsIcon(Preview(), kIconPlay));
    }
    // Still, the user chose it.
    EXPECT_EQ(m_pDlg->m_strSoundPath, Sound("Ring_01.mp3"));
}

// The player finds out only once it has tried to open the file: the preview ends as a failed
// playback does, and the next press tries again.
TEST_F(SetTimerDlg, ASoundRefusedLaterEndsThePreview) {
    Open(Sound("Ring_01.mp3"), QStringLiteral("0"), AlertSound);
    ASSERT_NE(m_pPlayer, nullptr);
    m_pPlayer->m_bOpenRefusedLater = true;
    for (int nPress = 0; nPress < 2; ++nPress) {
        SCOPED_TRACE(nPress);
        Preview()->click();
        EXPECT_EQ(m_pPlayer->m_arrCalls.back(), QStringLiteral("play"));
        ASSERT_TRUE(WaitFor([&] { return !m_pPlayer->IsPlaying(); }));
        EXPECT_EQ(m_pPlayer->m_arrCalls.back(), QStringLiteral("stop"));
        EXPECT_FALSE(m_pDlg->IsPreviewing());
        EXPECT_TRUE(ShowsIcon(Preview(), kIconPlay));
        EXPECT_EQ(Preview()->toolTip(), LoadText(60));
    }
    EXPECT_EQ(m_pPlayer->m_nPlays, 2);
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

// A sound server that takes the connection and never answers holds the media library: the
// preview and every way of closing the dialog still answer at once, and the dialog goes while
// the player is still waiting for the server. Each way runs in a process of its own: the media
// library shares one connection among the players of a process, and a player still waiting on
// the last way's server, which the test cannot wait for, would hand the next one its dead one.
class SetTimerDlgHeldPreview : public SetTimerDlg,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(SetTimerDlgHeldPreview, AServerThatNeverAnswersHoldsNothing) {
    const QString strWay = QString::fromLatin1(GetParam());
    CSilentSoundServer server;
    ASSERT_TRUE(server.Listen());
    Open(Sound("Bugle.mp3"), QStringLiteral("0"), AlertSound, Player::Module);
    Preview()->click();
    EXPECT_TRUE(m_pDlg->IsPreviewing());
    ASSERT_TRUE(server.WaitForCaller());
    if (strWay == QLatin1String("Escape")) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pDlg.get(), &escape);
    } else if (strWay == QLatin1String("Cancel")) {
        Cancel()->click();
    } else {
        Select()->click();
    }
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_FALSE(m_pDlg->IsPreviewing());
    m_pDlg.reset();
    EXPECT_TRUE(server.IsCallerStillWaiting());
}

INSTANTIATE_TEST_SUITE_P(EachWayOfClosing, SetTimerDlgHeldPreview,
                         ::testing::Values("Escape", "Cancel", "Select"));

// What a working sound system does not do on demand: refuse to play, or break off a playback.
TEST_F(SetTimerDlg, APreviewThatFailsLeavesTheButtonReadyToPlay) {
    Open(Sound("Ding.mp3"), QStringLiteral("0"), AlertSound);
    CFakeMusicPlayer* pPlayer = m_pPlayer;
    ASSERT_NE(pPlayer, nullptr);

    Preview()->click();
    ASSERT_EQ(m_pDlg->IsPreviewing(), 1);
    pPlayer->Report(EC_ERRORABORT);
    ASSERT_TRUE(WaitFor([&] { return ShowsIcon(Preview(), kIconPlay); }));
    EXPECT_FALSE(pPlayer->IsPlaying());
    EXPECT_FALSE(m_pDlg->IsPreviewing());

    pPlayer->m_bPlayAccepted = false;
    Preview()->click();
    EXPECT_FALSE(pPlayer->IsPlaying());
    EXPECT_TRUE(ShowsIcon(Preview(), kIconPlay));
    // The next press tries to play again rather than stopping a sound that never started.
    pPlayer->m_bPlayAccepted = true;
    Preview()->click();
    EXPECT_EQ(pPlayer->m_nPlays, 3);
    EXPECT_TRUE(m_pDlg->IsPreviewing());
}

}  // namespace
