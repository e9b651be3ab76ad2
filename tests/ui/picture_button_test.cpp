#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "ui/picture_button.h"
#include "ui/resources.h"

namespace {

// A picture of one flat colour, so that a face shown can be told by its colour.
QIcon Flat(Qt::GlobalColor colour) {
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

struct Faces {
    QIcon play = Flat(Qt::green);
    QIcon playHover = Flat(Qt::darkGreen);
    QIcon stop = Flat(Qt::red);
    QIcon stopHover = Flat(Qt::darkRed);
    QIcon reset = Flat(Qt::blue);
    QIcon resetHover = Flat(Qt::darkBlue);
    QIcon resetOff = Flat(Qt::gray);
    QIcon more = Flat(Qt::yellow);

    // The name of the face the button shows; "none" for no picture, "other" for one it was not
    // given.
    std::string Shown(const QPushButton& button) const {
        if (button.icon().isNull()) {
            return "none";
        }
        const QRgb colour = button.icon().pixmap(QSize(8, 8)).toImage().pixel(4, 4);
        const std::pair<const QIcon*, const char*> named[] = {
            {&play, "play"},          {&playHover, "play hover"},
            {&stop, "stop"},          {&stopHover, "stop hover"},
            {&reset, "reset"},        {&resetHover, "reset hover"},
            {&resetOff, "reset off"}, {&more, "more"},
        };
        for (const auto& [pIcon, pszName] : named) {
            if (pIcon->pixmap(QSize(8, 8)).toImage().pixel(4, 4) == colour) {
                return pszName;
            }
        }
        return "other";
    }
};

void Enter(QWidget* pWidget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(pWidget, &enter);
}

void Leave(QWidget* pWidget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pWidget, &leave);
}

// Each step acts on the button and names the face it must show after.
struct Step {
    const char* pszAction;
    std::function<void(CPictureButton&)> pfnAct;
    const char* pszFace;
};

void RunSteps(CPictureButton& button, const Faces& faces, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pszAction);
        step.pfnAct(button);
        EXPECT_EQ(faces.Shown(button), step.pszFace);
    }
}

const auto kEnter = [](CPictureButton& button) { Enter(&button); };
const auto kLeave = [](CPictureButton& button) { Leave(&button); };
const auto kDisable = [](CPictureButton& button) { button.setEnabled(false); };
const auto kEnable = [](CPictureButton& button) { button.setEnabled(true); };
const auto kAlternate = [](CPictureButton& button) { button.SetAlternate(true); };
const auto kNormalLook = [](CPictureButton& button) { button.SetAlternate(false); };

class PictureButton : public ::testing::Test {
  protected:
    PictureButton() {
        m_window.resize(200, 100);
        m_button.setGeometry(10, 10, 40, 40);
        m_window.show();
    }

    Faces m_faces;
    QWidget m_window;
    CPictureButton m_button{&m_window};
};

TEST_F(PictureButton, AStartButtonOffersToStopInItsAlternateLookAndLightsUpInEither) {
    m_button.SetFaces({m_faces.play, m_faces.playHover, {}});
    m_button.SetAlternateFaces({m_faces.stop, m_faces.stopHover, {}});
    RunSteps(m_button, m_faces,
             {
                 {"given its faces", [](CPictureButton&) {}, "play"},
                 {"pointer over", kEnter, "play hover"},
                 {"countdown starts under the pointer", kAlternate, "stop hover"},
                 {"pointer away", kLeave, "stop"},
                 {"pointer back", kEnter, "stop hover"},
                 {"countdown ends under the pointer", kNormalLook, "play hover"},
                 {"pointer away again", kLeave, "play"},
             });
}

// The main window's reset and settings buttons: greyed out only while the running look
// disables them; disabled beside an open dialog they keep their normal face.
TEST_F(PictureButton, TheGreyedOutFaceBelongsToTheLookThatDisablesTheButton) {
    m_button.SetFaces({m_faces.reset, m_faces.resetHover, {}});
    m_button.SetAlternateFaces({m_faces.reset, m_faces.resetHover, m_faces.resetOff});
    RunSteps(m_button, m_faces,
             {
                 {"pointer over", kEnter, "reset hover"},
                 {"disabled beside a dialog", kDisable, "reset"},
                 {"enabled under the pointer", kEnable, "reset hover"},
                 {"running look",
                  [](CPictureButton& button) {
                      button.SetAlternate(true);
                      button.setEnabled(false);
                  },
                  "reset off"},
                 {"pointer away while disabled", kLeave, "reset off"},
                 {"pointer over while disabled", kEnter, "reset off"},
                 {"idle look under the pointer",
                  [](CPictureButton& button) {
                      button.SetAlternate(false);
                      button.setEnabled(true);
                  },
                  "reset hover"},
             });
}

TEST_F(PictureButton, FacesLeftOutFallBackToTheNormalOne) {
    m_button.SetFaces({m_faces.more, {}, {}});
    // An alternate look without faces leaves the normal ones.
    RunSteps(m_button, m_faces,
             {
                 {"pointer over", kEnter, "more"},
                 {"disabled", kDisable, "more"},
                 {"alternate", kAlternate, "more"},
                 {"enabled", kEnable, "more"},
             });
}

// Faces named by the module's icon ids are read as they are first shown; one the module lacks
// is left out then, and the normal face stands in for it.
TEST_F(PictureButton, ModuleFacesShowTheModulesPicturesAndOneItLacksIsLeftOut) {
    auto image = [](const QIcon& icon) { return icon.pixmap(QSize(38, 38)).toImage(); };
    const QImage normal = image(LoadIcon(146));
    const QImage hover = image(LoadIcon(162));
    ASSERT_FALSE(normal.isNull());
    ASSERT_TRUE(LoadIcon(4242).isNull());
    m_button.SetFaces(LoadFaces(146, 162, 4242));
    m_button.SetAlternateFaces(LoadFaces(146, 4242));
    EXPECT_EQ(image(m_button.icon()), normal);
    Enter(&m_button);
    EXPECT_EQ(image(m_button.icon()), hover);
    m_button.setEnabled(false);
    EXPECT_EQ(image(m_button.icon()), normal) << "no greyed face in the module";
    m_button.setEnabled(true);
    m_button.SetAlternate(true);
    EXPECT_EQ(image(m_button.icon()), normal) << "no hover face in the module";
}

TEST_F(PictureButton, AButtonWithoutFacesKeepsThePictureItsOwnerSets) {
    m_button.setIcon(m_faces.stop);
    RunSteps(m_button, m_faces,
             {
                 {"pointer over", kEnter, "stop"},
                 {"disabled", kDisable, "stop"},
                 {"alternate", kAlternate, "stop"},
                 {"pointer away", kLeave, "stop"},
             });
}

TEST_F(PictureButton, AWindowShownAgainShowsTheNormalFaceUntilThePointerComes) {
    m_button.SetFaces({m_faces.play, m_faces.playHover, {}});
    Enter(&m_button);
    ASSERT_EQ(m_faces.Shown(m_button), "play hover");
    // Closed by a click on the button: the window hides with the pointer still over it.
    m_window.hide();
    m_window.show();
    EXPECT_EQ(m_faces.Shown(m_button), "play");
    Enter(&m_button);
    EXPECT_EQ(m_faces.Shown(m_button), "play hover");
}

// Minimized under the pointer, by the program or by the window manager, the window comes back
// with the pointer elsewhere, and no leaving is heard either way.
TEST_F(PictureButton, AWindowBackFromMinimizedShowsTheNormalFaceUntilThePointerComes) {
    m_button.SetFaces({m_faces.play, m_faces.playHover, {}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    const std::pair<const char*, std::function<void(QWidget&, bool)>> ways[] = {
        {"by the program",
         [](QWidget& window, bool bMinimize) {
             bMinimize ? window.showMinimized() : window.showNormal();
         }},
        {"by the window manager",
         [](QWidget& window, bool bMinimize) {
             window.windowHandle()->setWindowStates(bMinimize ? Qt::WindowMinimized
                                                              : Qt::WindowNoState);
         }},
    };
    for (const auto& [pszWay, pfnMinimize] : ways) {
        SCOPED_TRACE(pszWay);
        Enter(&m_button);
        ASSERT_EQ(m_faces.Shown(m_button), "play hover");
        pfnMinimize(m_window, true);
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_window.isMinimized());
        pfnMinimize(m_window, false);
        QCoreApplication::processEvents();
        ASSERT_FALSE(m_window.isMinimized());
        EXPECT_EQ(m_faces.Shown(m_button), "play");
        Enter(&m_button);
        EXPECT_EQ(m_faces.Shown(m_button), "play hover");
        Leave(&m_button);
    }
}

TEST_F(PictureButton, FollowsTheRealPointerAcrossButtons) {
    CPictureButton other(&m_window);
    other.setGeometry(100, 10, 40, 40);
    other.show();
    m_button.SetFaces({m_faces.play, m_faces.playHover, {}});
    other.SetFaces({m_faces.reset, m_faces.resetHover, {}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    QTest::mouseMove(&m_window, QPoint(150, 80));
    QTest::mouseMove(&m_button, QPoint(20, 20));
    EXPECT_EQ(m_faces.Shown(m_button), "play hover");
    EXPECT_EQ(m_faces.Shown(other), "reset");
    QTest::mouseMove(&other, QPoint(20, 20));
    EXPECT_EQ(m_faces.Shown(m_button), "play");
    EXPECT_EQ(m_faces.Shown(other), "reset hover");
}

// Layouts name no class: each push button that shows no text is made a picture button, and
// keeps its text for screen readers.
TEST(PictureButtonLayout, ButtonsWithoutTextArePictureButtons) {
    QDialog dialog;
    const ControlMap mapControls = LoadDialogLayout(130, &dialog);
    const auto* pOk = qobject_cast<CPictureButton*>(mapControls.at(1011));
    ASSERT_NE(pOk, nullptr);
    EXPECT_TRUE(pOk->text().isEmpty());
    EXPECT_FALSE(pOk->accessibleName().isEmpty());
    EXPECT_NE(qobject_cast<CPictureButton*>(mapControls.at(1012)), nullptr);
    // Calculate shows its text and is a plain push button.
    const QWidget* pCalculate = mapControls.at(1013);
    EXPECT_EQ(qobject_cast<const CPictureButton*>(pCalculate), nullptr);
    ASSERT_NE(qobject_cast<const QPushButton*>(pCalculate), nullptr);
    EXPECT_FALSE(static_cast<const QPushButton*>(pCalculate)->text().isEmpty());
}

}  // namespace
