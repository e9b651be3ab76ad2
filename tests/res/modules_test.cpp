#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "module_guard.h"
#include "ui/texts.h"

namespace {

// The program loads texts 1 to 105, all but a few that no operation asks for.
std::set<unsigned> IdsLoadedByTheProgram() {
    std::set<unsigned> setIds;
    for (unsigned nId = 1; nId <= 105; ++nId) {
        setIds.insert(nId);
    }
    return setIds;
}

const std::set<unsigned> kUnloaded = {32, 33, 34, 35, 36, 37, 65, 69, 70, 71,
                                      72, 73, 74, 75, 76, 77, 78, 79, 80, 81};
const unsigned kStoredNames[] = {30, 31, 68, 82, 83, 84, 85,  86,  88,  91,  92,  93,
                                 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105};

std::map<unsigned, QString> AllTexts() {
    std::map<unsigned, QString> mapTexts;
    for (unsigned nId = 1; nId <= 200; ++nId) {
        const QString strText = LoadText(nId);
        if (!strText.isEmpty()) {
            mapTexts[nId] = strText;
        }
    }
    return mapTexts;
}

TEST(ResourceModules, BothCarryEveryTextTheProgramLoads) {
    const auto chinese = AllTexts();
    CEnglishModuleGuard english;
    ASSERT_TRUE(english.IsLoaded());
    const auto englishTexts = AllTexts();
    for (unsigned nId : IdsLoadedByTheProgram()) {
        if (kUnloaded.count(nId) != 0) {
            continue;
        }
        EXPECT_EQ(chinese.count(nId), 1u) << "Chinese lacks " << nId;
        EXPECT_EQ(englishTexts.count(nId), 1u) << "English lacks " << nId;
    }
    // The built-in table is the whole Chinese table, unloaded texts included.
    EXPECT_EQ(chinese.size(), 105u);
    EXPECT_EQ(chinese.rbegin()->first, 105u);
}

TEST(ResourceModules, StoredNamesAreTheSameInBothLanguages) {
    const auto chinese = AllTexts();
    CEnglishModuleGuard english;
    const auto englishTexts = AllTexts();
    for (unsigned nId : kStoredNames) {
        EXPECT_EQ(englishTexts.at(nId), chinese.at(nId)) << nId;
    }
    EXPECT_EQ(chinese.at(31), "/sound/Fresh Morning.mp3");
    EXPECT_EQ(chinese.at(29), englishTexts.at(29));
}

TEST(ResourceModules, EnglishTextsAreEnglish) {
    CEnglishModuleGuard english;
    const std::set<unsigned> kChineseByDesign = {12, 13, 14, 30, 71,  73,  75,  77,
                                                 79, 81, 98, 99, 100, 101, 102, 103};
    static const QRegularExpression kHan(QStringLiteral("\\p{Han}"));
    for (const auto& [nId, strText] : AllTexts()) {
        if (kChineseByDesign.count(nId) == 0) {
            EXPECT_FALSE(strText.contains(kHan)) << nId << " " << strText.toStdString();
        }
    }
}

}  // namespace
