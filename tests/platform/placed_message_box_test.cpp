#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <utility>
#include <vector>

#include "platform/placed_message_box.h"

namespace {

// One key event as the window system hands it on: a press or a release, told apart from the
// server's repeats of a key held down.
struct Key {
    QEvent::Type type;
    int nKey;
    bool bRepeat = false;
};

constexpr Key Press(int nKey) {
    return {QEvent::KeyPress, nKey};
}
constexpr Key Release(int nKey) {
    return {QEvent::KeyRelease, nKey};
}
constexpr Key Repeat(QEvent::Type type, int nKey) {
    return {type, nKey, true};
}

// Return, Enter and Escape answer a box when they are let go after a press the box saw: a box
// gone at the press would leave the release to whatever window comes next. The repeats of a key
// held down answer nothing, nor does a release whose press went to another window.
TEST(PlacedMessageBox, AnAnswerKeyAnswersAtItsReleaseAfterAPressOfItsOwn) {
    constexpr int kReturn = Qt::Key_Return;
    constexpr int kEnter = Qt::Key_Enter;
    constexpr int kEscape = Qt::Key_Escape;
    constexpr auto kNone = QMessageBox::NoButton;
    struct Case {
        const char* pszWhat;
        QMessageBox::StandardButtons buttons;
        // Where the keys go: the focused button, or the box itself where no button has the focus.
        QMessageBox::StandardButton focus;
        std::vector<Key> keys;
        // The button that answered; none while the box is still open.
        QMessageBox::StandardButton answer;
    };
    const auto kPressRelease = [](int nKey) {
        return std::vector<Key>{Press(nKey), Release(nKey)};
    };
    const Case cases[] = {
        {"Return", QMessageBox::Ok, QMessageBox::Ok, kPressRelease(kReturn), QMessageBox::Ok},
        {"Enter", QMessageBox::Ok, QMessageBox::Ok, kPressRelease(kEnter), QMessageBox::Ok},
        {"Escape", QMessageBox::Ok, QMessageBox::Ok, kPressRelease(kEscape), QMessageBox::Ok},
        {"Return still down", QMessageBox::Ok, QMessageBox::Ok, {Press(kReturn)}, kNone},
        {"a release alone", QMessageBox::Ok, QMessageBox::Ok, {Release(kReturn)}, kNone},
        {"the repeats of a key held since before the box",
         QMessageBox::Ok,
         QMessageBox::Ok,
         {Repeat(QEvent::KeyRelease, kReturn), Repeat(QEvent::KeyPress, kReturn),
          Repeat(QEvent::KeyRelease, kReturn), Repeat(QEvent::KeyPress, kReturn), Release(kReturn)},
         kNone},
        {"held down in the box, answered once at the end",
         QMessageBox::Ok,
         QMessageBox::Ok,
         {Press(kReturn), Repeat(QEvent::KeyRelease, kReturn), Repeat(QEvent::KeyPress, kReturn),
          Release(kReturn)},
         QMessageBox::Ok},
        {"the release of another key", QMessageBox::Ok, QMessageBox::Ok,
         std::vector<Key>{Press(kReturn), Release(kEscape)}, kNone},
        {"Return on the default Yes", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         kPressRelease(kReturn), QMessageBox::Yes},
        {"Return on No, which has the focus", QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         kPressRelease(kReturn), QMessageBox::No},
        {"Escape in a question", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         kPressRelease(kEscape), QMessageBox::No},
        {"Return on the box itself", QMessageBox::Yes | QMessageBox::No, kNone,
         kPressRelease(kReturn), QMessageBox::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CPlacedMessageBox box(nullptr, {});
        box.setStandardButtons(c.buttons);
        if (c.buttons.testFlag(QMessageBox::Yes)) {
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
        }
        box.show();
        QWidget* pTarget = c.focus != kNone ? static_cast<QWidget*>(box.button(c.focus)) : &box;
        ASSERT_NE(pTarget, nullptr);
        for (const Key& key : c.keys) {
            QKeyEvent event(key.type, key.nKey, Qt::NoModifier, QString(), key.bRepeat);
            QApplication::sendEvent(pTarget, &event);
        }
        EXPECT_EQ(box.isVisible(), c.answer == kNone);
        EXPECT_EQ(box.standardButton(box.clickedButton()), c.answer);
    }
}

// On a busy machine Qt may take a repeat's press for a press of its own: it came after Qt had
// handled the release the server sent with it. The repeats are told by their server time then,
// the release seen in whichever window the keys went to, and a key held since before the box
// answers nothing; in the main window they click nothing (CMainButtons takes the same watch).
TEST(PlacedMessageBox, RepeatsQtDidNotMarkAreToldByTheirServerTime) {
    QWidget other;
    other.show();
    CPlacedMessageBox box(nullptr, {});
    box.setStandardButtons(QMessageBox::Ok);
    box.show();
    QWidget* pOk = box.button(QMessageBox::Ok);
    const struct {
        QWidget* pTarget;
        QEvent::Type type;
        quint64 nTime;
    } keys[] = {
        {&other, QEvent::KeyRelease, 500}, {pOk, QEvent::KeyPress, 500},
        {pOk, QEvent::KeyRelease, 600},    {pOk, QEvent::KeyPress, 600},
        {pOk, QEvent::KeyRelease, 700},
    };
    for (const auto& key : keys) {
        QKeyEvent event(key.type, Qt::Key_Return, Qt::NoModifier);
        event.setTimestamp(key.nTime);
        QApplication::sendEvent(key.pTarget, &event);
    }
    EXPECT_TRUE(box.isVisible());
    // A press of its own, at a time of its own, answers at its release.
    for (const auto& [type, nTime] :
         {std::pair{QEvent::KeyPress, 900}, {QEvent::KeyRelease, 950}}) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier);
        event.setTimestamp(nTime);
        QApplication::sendEvent(pOk, &event);
    }
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.clickedButton(), pOk);
}

// The box's other keys are its own as ever: Space clicks the focused button as it is let go.
TEST(PlacedMessageBox, SpaceStillClicksTheFocusedButton) {
    CPlacedMessageBox box(nullptr, {});
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.show();
    QAbstractButton* pNo = box.button(QMessageBox::No);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(pNo, &event);
    }
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.clickedButton(), pNo);
}

}  // namespace
