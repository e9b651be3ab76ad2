#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>
#include <utility>

#include "module_guard.h"
#include "platform/qt_message_box.h"
#include "recording_message_box.h"
#include "ui/message.h"

namespace {

struct BoxSeen {
    QString strText;
    QString strCaption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList arrButtons;
};

// The message box that is up, if any.
QMessageBox* ShownBox() {
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pBox = qobject_cast<QMessageBox*>(pWidget); pBox && pBox->isVisible()) {
            return pBox;
        }
    }
    return nullptr;
}

std::string RectText(const QRect& rc) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rc.x())
        .arg(rc.y())
        .arg(rc.width())
        .arg(rc.height())
        .toStdString();
}

// Closes every dialog that is up, so that a box waiting for an answer returns.
void CloseDialogs() {
    if (QWidget* pModal = QApplication::activeModalWidget()) {
        pModal->close();
    }
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pDialog = qobject_cast<QDialog*>(pWidget); pDialog && pDialog->isVisible()) {
            pDialog->reject();
        }
    }
}

// Shows a real box and presses the button with the given role once it is up. A box that does
// not come up, or lacks the button, fails the test within seconds instead of leaving it
// waiting for an answer until the test runner gives up.
int ShowAndPress(unsigned nText, unsigned nCaption, unsigned nStyle,
                 QMessageBox::StandardButton press, BoxSeen& seen) {
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* pBox = ShownBox();
        if (pBox == nullptr) {
            if (deadline.hasExpired()) {
                poll.stop();
                ADD_FAILURE() << "no message box came up for text " << nText;
                CloseDialogs();
            }
            return;
        }
        poll.stop();
        seen = {pBox->text(), pBox->windowTitle(), pBox->icon(), {}};
        for (QAbstractButton* pButton : pBox->buttons()) {
            seen.arrButtons << QString::number(pBox->standardButton(pButton));
        }
        if (QAbstractButton* pButton = pBox->button(press)) {
            pButton->click();
        } else {
            ADD_FAILURE() << "the box for text " << nText << " has no button " << press;
            pBox->reject();
        }
    });
    poll.start();
    CQtMessageBox box;
    return ShowMessage(box, nText, nCaption, nStyle);
}

TEST(ShowMessage, QuestionOffersYesAndNoUnderTheInformationIcon) {
    BoxSeen seen;
    EXPECT_EQ(ShowAndPress(18, 11, 0x44, QMessageBox::Yes, seen), IDYES);
    EXPECT_EQ(seen.strText, "当前还有倒计时在运行，是否退出？");
    EXPECT_EQ(seen.strCaption, "退出询问");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.arrButtons.size(), 2);
    EXPECT_EQ(ShowAndPress(18, 11, 0x44, QMessageBox::No, seen), IDNO);
}

TEST(ShowMessage, ErrorAndPlainStylesOfferOneOkButton) {
    BoxSeen seen;
    EXPECT_EQ(ShowAndPress(23, 9, 0x40, QMessageBox::Ok, seen), IDOK);
    EXPECT_EQ(seen.strText, "停止倒计时失败。");
    EXPECT_EQ(seen.strCaption, "错误");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.arrButtons, QStringList{QString::number(QMessageBox::Ok)});

    EXPECT_EQ(ShowAndPress(89, 9, 0, QMessageBox::Ok, seen), IDOK);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.arrButtons.size(), 1);
}

// While a box waits for its answer, the program's other windows take clicks, and a box asked
// for inside a dialog that blocks the others can still be answered.
TEST(ShowMessage, ABoxBlocksNoOtherWindow) {
    QWidget other;
    auto* pButton = new QPushButton(QStringLiteral("stop"), &other);
    other.show();
    int nClicks = 0;
    QObject::connect(pButton, &QPushButton::clicked, [&] { ++nClicks; });
    int nClicksWhileOpen = -1;
    QTimer::singleShot(0, [&] {
        if (ShownBox() == nullptr) {
            ADD_FAILURE() << "no box came up";
            return;
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QTest::mouseClick(pButton, Qt::LeftButton);
        nClicksWhileOpen = nClicks;
        ShownBox()->button(QMessageBox::Ok)->click();
    });
    CQtMessageBox box;
    EXPECT_EQ(ShowMessage(box, 23, 9, 0x40), IDOK);
    EXPECT_EQ(nClicksWhileOpen, 1);

    QDialog blocking;
    blocking.setWindowModality(Qt::ApplicationModal);
    blocking.show();
    QTimer::singleShot(0, [&] {
        QMessageBox* pBox = ShownBox();
        ASSERT_NE(pBox, nullptr);
        QTest::mouseClick(pBox->button(QMessageBox::No), Qt::LeftButton);
        // A click the modal dialog stopped leaves the box waiting.
        if (pBox->isVisible()) {
            ADD_FAILURE() << "the box inside a modal dialog took no click";
            pBox->reject();
        }
    });
    EXPECT_EQ(ShowMessage(box, 18, 11, 0x44), IDNO);
    CloseDialogs();
}

// Boxes open inside one another all end at CloseAll, each with the answer of a dismissal, so
// that a window that has closed leaves no box to keep the process alive.
TEST(ShowMessage, CloseAllEndsEveryOpenBox) {
    CQtMessageBox box;
    int nInner = -1;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { box.CloseAll(); });
        nInner = ShowMessage(box, 23, 9, 0x40);
    });
    EXPECT_EQ(ShowMessage(box, 18, 11, 0x44), IDNO);
    EXPECT_EQ(nInner, IDOK);
    EXPECT_EQ(ShownBox(), nullptr);
}

// A box without an owner stands off the main window it keeps clear of, wherever on the screen
// that window is, so that its start/stop button takes clicks while the box is open. Where the
// screen has no room around the window, the box keeps off that button at least.
TEST(ShowMessage, ABoxKeepsClearOfTheMainWindow) {
    const QRect rcScreen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(rcScreen.size(), QSize(800, 800)) << "the cases are laid out for this screen";
    const QSize sizeMain(388, 389);
    struct Case {
        const char* pszWhere;
        QSize size;
        QPoint ptCorner;  // of the window's contents
        bool bRoomAround;
    };
    // Contents' corners: the window's frame, as the offscreen screen draws it, lies 2 pixels
    // around them, so these put the frame at the screen's centre and against each edge.
    const Case arrCases[] = {
        {"centre", sizeMain, QPoint(206, 205), true},
        {"left edge", sizeMain, QPoint(2, 205), true},
        {"right edge", sizeMain, QPoint(410, 205), true},
        {"top edge", sizeMain, QPoint(206, 2), true},
        {"bottom edge", sizeMain, QPoint(206, 409), true},
        {"top right corner", sizeMain, QPoint(410, 2), true},
        {"centre, a window nearly as big as the screen", QSize(700, 700), QPoint(50, 50), false},
    };
    // The program's window blocks the others as it runs; a window that does not is kept clear
    // of too.
    for (const Case& c : arrCases) {
        for (const auto& [nMessage, bModal] :
             {std::pair{23u, true}, std::pair{106u, true}, std::pair{106u, false}}) {
            SCOPED_TRACE(testing::Message()
                         << c.pszWhere << ", message " << nMessage << (bModal ? ", modal" : ""));
            QWidget main;
            if (bModal) {
                main.setWindowModality(Qt::ApplicationModal);
            }
            main.setFixedSize(c.size);
            main.move(c.ptCorner);
            // Where the start/stop button sits in the program's window.
            auto* pStartStop = new QPushButton(&main);
            pStartStop->setGeometry(c.size.width() * 145 / 388, c.size.height() * 195 / 389, 38,
                                    38);
            int nClicks = 0;
            QObject::connect(pStartStop, &QPushButton::clicked, [&] { ++nClicks; });
            main.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
            const QRect rcMain = main.frameGeometry();
            const QRect rcButton(pStartStop->mapToGlobal(QPoint(0, 0)), pStartStop->size());
            bool bSeen = false;
            QTimer::singleShot(0, [&] {
                QMessageBox* pBox = ShownBox();
                if (pBox == nullptr) {
                    ADD_FAILURE() << "no box came up";
                    return;
                }
                bSeen = true;
                const QRect rcBox = pBox->frameGeometry();
                EXPECT_TRUE(rcScreen.contains(rcBox))
                    << "box at " << RectText(rcBox) << ", screen " << RectText(rcScreen);
                if (c.bRoomAround) {
                    EXPECT_FALSE(rcBox.intersects(rcMain))
                        << "box at " << RectText(rcBox) << ", window at " << RectText(rcMain);
                }
                EXPECT_FALSE(rcBox.intersects(rcButton))
                    << "box at " << RectText(rcBox) << ", button at " << RectText(rcButton);
                const QPoint ptButton = rcButton.center();
                EXPECT_EQ(QApplication::widgetAt(ptButton), pStartStop);
                QTest::mouseClick(pStartStop, Qt::LeftButton);
                EXPECT_EQ(nClicks, 1);
                pBox->button(QMessageBox::Ok)->click();
            });
            CQtMessageBox box;
            box.KeepClear(&main, pStartStop);
            EXPECT_EQ(ShowMessage(box, nMessage, 9, 0x40), IDOK);
            EXPECT_TRUE(bSeen);
        }
    }
}

TEST(ShowMessage, TakesCaptionAndTextFromTheActiveModule) {
    CRecordingMessageBox box;
    box.m_arrAnswers = {IDNO};
    EXPECT_EQ(ShowMessage(box, 19, 11, 0x44), IDNO);
    {
        CEnglishModuleGuard english;
        ShowMessage(box, 23, 9, 0x40);
        ShowMessage(box, 198, 199, 0x40);  // missing ids still show, with empty texts
    }
    ASSERT_EQ(box.m_arrShown.size(), 3u);
    EXPECT_EQ(box.m_arrShown[0].strText, "当前还有提示音在播放，是否退出？");
    EXPECT_EQ(box.m_arrShown[0].pOwner, nullptr);
    EXPECT_EQ(box.m_arrShown[1].strCaption, "Error");
    EXPECT_EQ(box.m_arrShown[1].strText, "Failed to stop the countdown.");
    EXPECT_TRUE(box.m_arrShown[2].strText.isEmpty() && box.m_arrShown[2].strCaption.isEmpty());
}

}  // namespace
