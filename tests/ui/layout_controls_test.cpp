/*
 * Checks that CRequiredControls and Control hand out a widget from a ControlMap only when the id
 * is there and the widget is of the type asked for, or derived from it. Require also notes each
 * refusal, so a caller can ask for all its controls first and then test IsComplete once, with
 * MissingText naming what was lacking.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "ui/layout_controls.h"
#include "ui/picture_button.h"

namespace {

// The dialog owns the three widgets as their parent. It is declared before the pointers because
// members are built in that order and the constructor passes its address.
class RequiredControls : public ::testing::Test {
  protected:
    RequiredControls()
        : m_pLabel(new QLabel(&m_dialog)),
          m_pPicture(new CPictureButton(&m_dialog)),
          m_pPlain(new QPushButton(&m_dialog)) {}

    ControlMap Map() const { return {{1, m_pLabel}, {2, m_pPicture}, {3, m_pPlain}}; }

    QDialog m_dialog;
    QLabel* m_pLabel;
    CPictureButton* m_pPicture;
    QPushButton* m_pPlain;
};

TEST_F(RequiredControls, ALayoutWithEveryControlOfItsKindIsComplete) {
    CRequiredControls controls(102, Map());
    EXPECT_EQ(controls.Require<QLabel>(1), m_pLabel);
    EXPECT_EQ(controls.Require<CPictureButton>(2), m_pPicture);
    // A picture button serves where any push button will do.
    EXPECT_EQ(controls.Require<QPushButton>(2), m_pPicture);
    EXPECT_EQ(controls.Require<QWidget>(3), m_pPlain);
    EXPECT_TRUE(controls.IsComplete());
    EXPECT_TRUE(controls.MissingIds().empty());
    EXPECT_TRUE(controls.MissingText().isEmpty());
}

TEST_F(RequiredControls, RefusesALayoutThatLacksAControlOrMadeAnotherKind) {
    CRequiredControls controls(102, Map());
    EXPECT_EQ(controls.Require<QLabel>(1), m_pLabel);
    // Control 3 is there, but as a plain push button, which is no picture button.
    EXPECT_EQ(controls.Require<CPictureButton>(3), nullptr);
    EXPECT_EQ(controls.Require<QLabel>(1014), nullptr);
    EXPECT_EQ(controls.Require<QPushButton>(1), nullptr);
    EXPECT_FALSE(controls.IsComplete());
    // Refused ids keep the order in which they were asked for and are not sorted.
    EXPECT_EQ(controls.MissingIds(), (std::vector<int>{3, 1014, 1}));
    EXPECT_EQ(controls.MissingText(),
              "Dialog layout 102 lacks controls 3 (CPictureButton), 1014 (QLabel), "
              "1 (QPushButton).");

    // A single refusal gives "control" instead of "controls".
    CRequiredControls one(130, Map());
    one.Require<QLabel>(1011);
    EXPECT_EQ(one.MissingText(), "Dialog layout 130 lacks control 1011 (QLabel).");
}

TEST(ControlLookup, FindsOnlyAControlOfTheKindAsked) {
    QDialog dialog;
    auto* pLabel = new QLabel(&dialog);
    const ControlMap mapControls{{7, pLabel}};
    EXPECT_EQ(Control<QLabel>(mapControls, 7), pLabel);
    EXPECT_EQ(Control<QPushButton>(mapControls, 7), nullptr);
    EXPECT_EQ(Control<QLabel>(mapControls, 8), nullptr);
}

}  // namespace
