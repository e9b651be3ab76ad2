/*
 * Checks that LoadText takes its strings from one module at a time, English while a
 * CEnglishModuleGuard lives and Chinese otherwise.
 */
#include <gtest/gtest.h>

#include "module_guard.h"
#include "text/texts.h"

namespace {

TEST(LoadText, ComesFromTheActiveModuleOnly) {
    // The Chinese expectations need no language module set; one left by an earlier test stops this
    // test here.
    ASSERT_EQ(g_hLanguageDll, nullptr);
    EXPECT_EQ(LoadText(9), "错误");
    EXPECT_EQ(LoadText(23), "停止倒计时失败。");
    EXPECT_EQ(LoadText(27), "找不到\"sound\"文件夹，请重新安装本程序。");
    EXPECT_EQ(LoadText(88), "SOFTWARE\\Keldrin\\Vorlane");
    {
        CEnglishModuleGuard english;
        ASSERT_TRUE(english.IsLoaded());
        EXPECT_EQ(LoadText(9), "Error");
        EXPECT_EQ(LoadText(1), "Start countdown");
        EXPECT_EQ(LoadText(30), "Countdown");
    }
    // The guard's scope has ended, so Chinese must be back.
    EXPECT_EQ(LoadText(1), "开始倒计时");
}

TEST(LoadText, MissingIdIsEmptyInEitherModule) {
    for (unsigned nId : {0u, 199u, 61440u, 65535u}) {
        EXPECT_TRUE(LoadText(nId).isEmpty()) << nId;
    }
    CEnglishModuleGuard english;
    EXPECT_TRUE(LoadText(199).isEmpty());
}

}  // namespace
