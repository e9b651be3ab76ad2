#include <gtest/gtest.h>

#include "platform/display_session.h"

namespace {

TEST(PreferredQtPlatform, AWaylandSessionWithXWaylandRunsOnX11UnlessTheUserChose) {
    const struct {
        const char* szUser;
        const char* szWayland;
        const char* szX11;
        const char* szChosen;
    } cases[] = {
        {"", "wayland-0", ":0", "xcb"},      // GNOME on Wayland, with XWayland
        {"", "", ":0", ""},                  // an X11 session: Qt picks xcb itself
        {"", "wayland-0", "", ""},           // no XWayland to fall back on
        {"wayland", "wayland-0", ":0", ""},  // the user's own choice stands
        {"offscreen", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreferredQtPlatform(c.szUser, c.szWayland, c.szX11), QByteArray(c.szChosen))
            << c.szUser << "|" << c.szWayland << "|" << c.szX11;
    }
}

}  // namespace
