/*
 * Checks PlaceWithinReach by value alone, with no real window or screen: each case passes a frame
 * rectangle, a title bar height and a list of screens, and compares the returned corner. An empty
 * result means the window may stay where it is; a point is the new top left corner of its frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ui/dialog_placement.h"

namespace {

// A screen with a panel along its bottom, and a wider one to its right without a panel.
const ScreenArea kLeft{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 994)};
const ScreenArea kRight{QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1080)};
// Away from the others, with a gap between them.
const ScreenArea kApart{QRect(4000, 0, 1280, 1024), QRect(4000, 0, 1280, 1024)};

const std::vector<ScreenArea> kBoth{kLeft, kRight};
const std::vector<ScreenArea> kLeftOnly{kLeft};

// The whole frame, title bar included: the title bar is the top 24 of these 410 rows, so a frame
// at y -20 still shows 4 of them.
constexpr QSize kWindow(390, 410);
constexpr int kTitle = 24;

TEST(PlaceWithinReach, LeavesAGrippableWindowAndBringsAnyOtherOntoTheNearestScreensFreeArea) {
    struct Case {
        const char* pszWhat;
        QPoint ptFrame;
        int nTitle;
        // A braced list in a case makes a temporary vector that lives as long as the array, which
        // holds only with aggregate initialization; giving Case a constructor would leave this
        // reference dangling.
        const std::vector<ScreenArea>& screens;
        std::optional<QPoint> ptExpected;
    };
    // A moved window goes just far enough to fit the free area: from x 1500 to 1280 - 390 = 890,
    // from y 1020 to 994 - 410 = 584. The grip limits are only bracketed, between 40 and 64 pixels
    // across and between 4 and 8 rows.
    const Case cases[] = {
        {"on one screen", {100, 100}, kTitle, kBoth, std::nullopt},
        {"across the two screens' edge", {1100, 100}, kTitle, kBoth, std::nullopt},
        {"on the right screen, which has gone", {1500, 300}, kTitle, kLeftOnly, {{890, 300}}},
        {"far off both: into the nearer one's free area",
         {5000, 5000},
         kTitle,
         kBoth,
         {{2810, 670}}},
        {"left of the desktop", {-500, 200}, kTitle, kBoth, {{0, 200}}},
        {"40 pixels of the title bar at the right edge",
         {1240, 100},
         kTitle,
         kLeftOnly,
         {{890, 100}}},
        {"64 pixels of the title bar at the right edge",
         {1216, 100},
         kTitle,
         kLeftOnly,
         std::nullopt},
        {"64 pixels of the title bar at the left edge",
         {-326, 100},
         kTitle,
         kLeftOnly,
         std::nullopt},
        {"4 rows of the title bar below the top edge", {100, -20}, kTitle, kLeftOnly, {{100, 0}}},
        {"8 rows of the title bar below the top edge", {100, -16}, kTitle, kLeftOnly, std::nullopt},
        {"the body on screen, the title bar above it", {100, -200}, kTitle, kLeftOnly, {{100, 0}}},
        // Onto the screen, though the panel is what holds the title bar then.
        {"4 rows of the title bar above the bottom edge",
         {100, 1020},
         kTitle,
         kLeftOnly,
         {{100, 584}}},
        {"over both screens' tops: onto the one holding more of it",
         {1100, -300},
         kTitle,
         kBoth,
         {{1280, 0}}},
        {"in the gap between screens apart", {3200, 300}, kTitle, {kLeft, kApart}, {{4000, 300}}},
        {"without a frame, its top rows off the edge", {1250, 100}, 0, kLeftOnly, {{890, 100}}},
        {"without a frame, on screen", {100, 100}, 0, kLeftOnly, std::nullopt},
        {"without screens", {5000, 5000}, kTitle, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceWithinReach(QRect(c.ptFrame, kWindow), c.nTitle, c.screens), c.ptExpected)
            << c.pszWhat;
    }
}

TEST(PlaceWithinReach, AWindowLargerThanTheFreeAreaGetsItsCornerAndAScreenWithoutOneItsWhole) {
    // Aligning the far edges would give 1280 - 2000 = -720 and hide the title bar's start, so the
    // top left corner wins.
    EXPECT_EQ(PlaceWithinReach(QRect(5000, 5000, 2000, 1200), kTitle, kLeftOnly), QPoint(0, 0));
    const std::vector<ScreenArea> noFreeArea{{QRect(0, 0, 1280, 1024), QRect()}};
    // The whole screen's height counts here: 1024 - 410 = 614.
    EXPECT_EQ(PlaceWithinReach(QRect(5000, 5000, 390, 410), kTitle, noFreeArea), QPoint(890, 614));
}

}  // namespace
