#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "module_guard.h"
#include "platform/resource_module.h"
#include "test_files.h"
#include "text/texts.h"
#include "ui/resources.h"

namespace {

// The program loads every text up to the last, all but a few that no operation asks for.
constexpr unsigned kLastTextId = 146;

std::set<unsigned> IdsLoadedByTheProgram() {
    std::set<unsigned> setIds;
    for (unsigned nId = 1; nId <= kLastTextId; ++nId) {
        setIds.insert(nId);
    }
    return setIds;
}

const std::set<unsigned> kUnloaded = {32, 33, 34, 35, 36, 37, 65, 69, 70, 71,
                                      72, 73, 74, 75, 76, 77, 78, 79, 80, 81};
// Text 30, the first countdown's name, is no key of stored data: each language names it.
const unsigned kStoredNames[] = {31, 68, 82, 83, 84,  85,  86,  88,  91,  92,  93,  94, 95,
                                 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 128, 129};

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
    EXPECT_EQ(chinese.size(), kLastTextId);
    EXPECT_EQ(chinese.rbegin()->first, kLastTextId);
}

TEST(ResourceModules, StoredNamesAreTheSameInBothLanguages) {
    const auto chinese = AllTexts();
    CEnglishModuleGuard english;
    const auto englishTexts = AllTexts();
    for (unsigned nId : kStoredNames) {
        EXPECT_EQ(englishTexts.at(nId), chinese.at(nId)) << nId;
    }
    EXPECT_EQ(chinese.at(31), "/sound/Fresh Morning.mp3");
    // Settings files written before the recent list's names became texts read the same.
    EXPECT_EQ(chinese.at(128), "Recent");
    EXPECT_EQ(chinese.at(129), "Recent");
    EXPECT_EQ(chinese.at(29), englishTexts.at(29));
}

TEST(ResourceModules, EnglishTextsAreEnglish) {
    CEnglishModuleGuard english;
    const std::set<unsigned> kChineseByDesign = {12, 13, 14, 71,  73,  75,  77, 79,
                                                 81, 98, 99, 100, 101, 102, 103};
    static const QRegularExpression kHan(QStringLiteral("\\p{Han}"));
    for (const auto& [nId, strText] : AllTexts()) {
        if (kChineseByDesign.count(nId) == 0) {
            EXPECT_FALSE(strText.contains(kHan)) << nId << " " << strText.toStdString();
        }
    }
}

// The sound warnings come while a countdown runs or an alert sounds, when the settings cannot
// be opened and the time may be up already: their advice must be one the user can follow then.
TEST(ResourceModules, SoundWarningsAdviseWhatCanBeDoneWhenTheyShow) {
    const QString strChinese107 = LoadText(107), strChinese109 = LoadText(109);
    EXPECT_EQ(strChinese107,
              "提醒声音“%1”无法播放。时间到时将改用弹出通知提醒。"
              "如需换用其他声音，请先停止倒计时，再在设置中选择。");
    EXPECT_EQ(strChinese109, "声音输出已静音，提醒声音将无法听到。请在系统的声音设置中取消静音。");
    CEnglishModuleGuard english;
    EXPECT_EQ(LoadText(107),
              "The alert sound \"%1\" cannot be played. When the time is up, the alert will be "
              "shown by the popup. To use another sound, stop the countdown and choose one in the "
              "settings.");
    EXPECT_EQ(LoadText(109),
              "The sound output is muted, so the alert will not be heard. Unmute it in the "
              "system's sound settings.");
}

// Every JSON file in one folder of a module, by file name.
std::map<QString, QJsonObject> ReadJsonFolder(const CResourceModule& module,
                                              const QString& strFolder) {
    std::map<QString, QJsonObject> mapFiles;
    const QDir dir(module.Path(strFolder));
    for (const QString& strName : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(dir.filePath(strName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        EXPECT_TRUE(document.isObject())
            << file.fileName().toStdString() << ": " << error.errorString().toStdString();
        mapFiles[strFolder + '/' + strName] = document.object();
    }
    return mapFiles;
}

std::string Shown(const QJsonValue& value) {
    if (value.isUndefined()) {
        return "nothing";
    }
    if (value.isArray() || value.isObject()) {
        return (value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject()))
            .toJson(QJsonDocument::Compact)
            .toStdString();
    }
    // A document holds no bare value; the value alone is what lies inside the brackets.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return json.mid(1, json.size() - 2).toStdString();
}

void ExpectSameNames(const std::map<QString, QJsonObject>& chinese,
                     const std::map<QString, QJsonObject>& english) {
    for (const auto& [strName, object] : chinese) {
        EXPECT_EQ(english.count(strName), 1u) << strName.toStdString() << " only in Chinese";
    }
    for (const auto& [strName, object] : english) {
        EXPECT_EQ(chinese.count(strName), 1u) << strName.toStdString() << " only in English";
    }
}

// The controls of a layout by id; an id given twice is a failure of its own. Labels and frames
// carry no id and are matched by their place in the layout instead, as -1, -2 and so on.
std::map<int, QJsonObject> ControlsById(const QJsonObject& layout, const std::string& strWhere) {
    std::map<int, QJsonObject> mapControls;
    int nPlace = 0;
    for (const QJsonValue& value : layout.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject control = value.toObject();
        --nPlace;
        const int nId = control.value(QStringLiteral("id")).toInt(nPlace);
        EXPECT_TRUE(mapControls.emplace(nId, control).second)
            << strWhere << ": control " << nId << " given twice";
    }
    return mapControls;
}

void ExpectSameLayout(const QJsonObject& chinese, const QJsonObject& english,
                      const std::string& strFile) {
    for (const char* key : {"width", "height"}) {
        EXPECT_EQ(Shown(chinese.value(key)), Shown(english.value(key)))
            << strFile << ": the dialog's " << key;
    }
    const auto mapChinese = ControlsById(chinese, strFile + " in Chinese");
    const auto mapEnglish = ControlsById(english, strFile + " in English");
    for (const auto& [nId, control] : mapEnglish) {
        EXPECT_EQ(mapChinese.count(nId), 1u)
            << strFile << ": control " << nId << " only in English";
    }
    for (const auto& [nId, control] : mapChinese) {
        const auto it = mapEnglish.find(nId);
        if (it == mapEnglish.end()) {
            ADD_FAILURE() << strFile << ": control " << nId << " only in Chinese";
            continue;
        }
        for (const char* key : {"kind", "x", "y", "width", "height"}) {
            EXPECT_EQ(Shown(control.value(key)), Shown(it->second.value(key)))
                << strFile << ": control " << nId << ", its " << key;
        }
        // The layout loader shows a control that leaves "visible" out.
        EXPECT_EQ(control.value("visible").toBool(true), it->second.value("visible").toBool(true))
            << strFile << ": control " << nId << ", its visible";
    }
}

// Walks two menus side by side, texts and titles aside, and names the place and the id of the
// entry where they part.
void ExpectSameMenu(const QJsonValue& chinese, const QJsonValue& english,
                    const std::string& strWhere) {
    if (chinese.type() != english.type()) {
        ADD_FAILURE() << strWhere << ": " << Shown(chinese) << " in Chinese, " << Shown(english)
                      << " in English";
        return;
    }
    if (chinese.isArray()) {
        const QJsonArray arrChinese = chinese.toArray(), arrEnglish = english.toArray();
        EXPECT_EQ(arrChinese.size(), arrEnglish.size()) << strWhere << ": entries";
        for (qsizetype i = 0; i < std::min(arrChinese.size(), arrEnglish.size()); ++i) {
            std::string strEntry = strWhere + '[' + std::to_string(i) + ']';
            const QJsonValue id = arrChinese.at(i).toObject().value(QStringLiteral("id"));
            if (!id.isUndefined()) {
                strEntry += " (id " + Shown(id) + ')';
            }
            ExpectSameMenu(arrChinese.at(i), arrEnglish.at(i), strEntry);
        }
    } else if (chinese.isObject()) {
        const QJsonObject objChinese = chinese.toObject(), objEnglish = english.toObject();
        QStringList keys = objChinese.keys() + objEnglish.keys();
        keys.removeDuplicates();
        for (const QString& strKey : keys) {
            if (strKey != QStringLiteral("text") && strKey != QStringLiteral("title")) {
                ExpectSameMenu(objChinese.value(strKey), objEnglish.value(strKey),
                               strWhere + '/' + strKey.toStdString());
            }
        }
    } else {
        EXPECT_EQ(Shown(chinese), Shown(english)) << strWhere;
    }
}

TEST(ResourceModules, EnglishLayoutsAndMenusMatchTheChineseOnesButForTheirTexts) {
    const CResourceModule& chinese = CResourceModule::BuiltIn();
    CEnglishModuleGuard guard;
    ASSERT_TRUE(guard.IsLoaded());
    const CResourceModule& english = *g_hLanguageDll;

    const auto chineseLayouts = ReadJsonFolder(chinese, QStringLiteral("dialog"));
    const auto englishLayouts = ReadJsonFolder(english, QStringLiteral("dialog"));
    EXPECT_EQ(chineseLayouts.count(QStringLiteral("dialog/102.json")), 1u);
    ExpectSameNames(chineseLayouts, englishLayouts);
    for (const auto& [strName, layout] : chineseLayouts) {
        if (englishLayouts.count(strName) != 0) {
            ExpectSameLayout(layout, englishLayouts.at(strName), strName.toStdString());
        }
    }

    const auto chineseMenus = ReadJsonFolder(chinese, QStringLiteral("menu"));
    const auto englishMenus = ReadJsonFolder(english, QStringLiteral("menu"));
    EXPECT_EQ(chineseMenus.count(QStringLiteral("menu/173.json")), 1u);
    ExpectSameNames(chineseMenus, englishMenus);
    for (const auto& [strName, menu] : chineseMenus) {
        if (englishMenus.count(strName) != 0) {
            ExpectSameMenu(menu, englishMenus.at(strName), strName.toStdString());
        }
    }
}

// A module that another build or a user put beside the program, holding one dialog layout. It is
// made by Qt's rcc, as the English module is, and is the active module while a test runs.
class ReplacedModule : public ::testing::Test {
  protected:
    void TearDown() override { g_hLanguageDll.reset(); }

    bool ActivateWithLayout(unsigned nDialogId, const QByteArray& layout) {
        // Qt maps a mounted module's file, so it must be let go before the file is rewritten.
        g_hLanguageDll.reset();
        const QString strLayout = QStringLiteral("dialog/%1.json").arg(nDialogId);
        const QString strRcc =
            QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc");
        if (!WriteWholeFile(m_folder.filePath(strLayout), layout) ||
            !WriteWholeFile(m_folder.filePath(QStringLiteral("module.qrc")),
                            "<RCC><qresource prefix=\"/\"><file>" + strLayout.toUtf8() +
                                "</file></qresource></RCC>") ||
            QProcess::execute(
                strRcc, {QStringLiteral("-binary"), m_folder.filePath(QStringLiteral("module.qrc")),
                         QStringLiteral("-o"), m_folder.filePath(QStringLiteral("module.rcc"))}) !=
                0) {
            return false;
        }
        g_hLanguageDll = CResourceModule::Load(m_folder.filePath(QStringLiteral("module.rcc")),
                                               QStringLiteral("/replaced"));
        return g_hLanguageDll != nullptr;
    }

    QTemporaryDir m_folder;
};

// Found by fuzzing: numbers beyond an int wrapped around (a control far to the right landed far
// to the left) and a huge font size overflowed.
TEST_F(ReplacedModule, LayoutNumbersBeyondAnyScreenAreHeldAtTheWidgetLimit) {
    constexpr int kMax = QWIDGETSIZE_MAX;
    const struct {
        const char* pszLayout;
        QRect expected;
    } cases[] = {
        {R"({"controls":[{"kind":"label","id":1,"x":1e300,"y":-1e300,"width":1e300,"height":20}]})",
         QRect(kMax, -kMax, kMax, 20)},
        {R"({"units":"dlu","base":[1e308,1e308],"width":10,"height":10,
             "controls":[{"kind":"edit","id":1,"x":-10,"y":10,"width":10,"height":0}]})",
         QRect(-kMax, kMax, kMax, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLayout);
        ASSERT_TRUE(ActivateWithLayout(5, c.pszLayout));
        QWidget dialog;
        const auto mapControls = LoadDialogLayout(5, &dialog);
        ASSERT_EQ(mapControls.count(1), 1u);
        EXPECT_EQ(mapControls.at(1)->geometry(), c.expected);
    }
}

TEST_F(ReplacedModule, ALayoutFontBeyondSixteenBitsOfPointsIsHeldThere) {
    ASSERT_TRUE(ActivateWithLayout(
        5, R"({"units":"dlu","font":{"points":2147483647},"width":10,"height":10,"controls":[]})"));
    QWidget dialog;
    LoadDialogLayout(5, &dialog);
    EXPECT_EQ(dialog.font().pixelSize(), (0xFFFF * 96 + 36) / 72);
}

}  // namespace
