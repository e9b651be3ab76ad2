/*
 * Checks the icon pictures held in the resource modules against the SVG drawings in the source
 * tree. The drawings decide which ids are looked at: each test walks DrawnIds, fetches an icon's
 * files with Pictures and, where sizes matter, reads them from the file names through ParseName.
 * The pictures are compared with a fresh rendering, between the two language modules, and with
 * what LoadIcon hands out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <string>

#include "module_guard.h"
#include "platform/resource_module.h"
#include "test_files.h"
#include "test_paths.h"
#include "ui/resources.h"

namespace {

const QString kDrawings = PathIn(kSourceDir, "/res/icons");

// The icon ids drawn in the source tree.
QStringList DrawnIds() {
    QStringList ids;
    for (const QString& strName :
         QDir(kDrawings).entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        // Drops the four characters of ".svg", leaving the id that also names the icon's folder in
        // a module.
        ids << strName.chopped(4);
    }
    return ids;
}

// Every picture of one icon of a module, by file name, with its bytes.
std::map<QString, QByteArray> Pictures(const CResourceModule& module, const QString& strId) {
    std::map<QString, QByteArray> mapPictures;
    // A folder that does not exist lists no files, so a missing icon comes back as an empty map.
    const QDir folder(module.Path(QStringLiteral("icon/") + strId));
    for (const QString& strName : folder.entryList(QDir::Files)) {
        mapPictures[strName] = ReadWholeFile(folder.filePath(strName));
    }
    return mapPictures;
}

// The drawing as the program showed it when it drew its icons from SVG at run time.
QImage FreshRender(const QString& strId, int nSide) {
    // QImage counts images of different formats as unequal, so the rendering and the stored
    // picture are both converted to this format before they are compared.
    return QIcon(kDrawings + '/' + strId + QStringLiteral(".svg"))
        .pixmap(QSize(nSide, nSide))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// "38.png" is 38 pixels square; "38@2x.png" is the same icon for a high-density screen.
struct PictureName {
    int nSize = 0;
    int nScale = 0;
};

PictureName ParseName(const QString& strName) {
    static const QRegularExpression kName(QStringLiteral("^([0-9]+)(@2x)?\\.png$"));
    const QRegularExpressionMatch match = kName.match(strName);
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1).toInt(), match.hasCaptured(2) ? 2 : 1};
}

TEST(ModuleIcons, EachPictureIsItsDrawingAsItWasShownAtThatSize) {
    const QStringList ids = DrawnIds();
    // With no drawings the loop would have nothing to do and the test would pass without comparing
    // a picture.
    ASSERT_FALSE(ids.isEmpty()) << "no drawings in " << kDrawings.toStdString();
    for (const QString& strId : ids) {
        const auto mapPictures = Pictures(CResourceModule::BuiltIn(), strId);
        EXPECT_FALSE(mapPictures.empty()) << "icon " << strId.toStdString() << " has no picture";
        for (const auto& [strName, bytes] : mapPictures) {
            const std::string strWhere =
                "icon/" + strId.toStdString() + '/' + strName.toStdString();
            const PictureName name = ParseName(strName);
            ASSERT_GT(name.nSize, 0) << strWhere << " is no picture name";
            if (name.nScale == 2) {
                EXPECT_EQ(mapPictures.count(QString::number(name.nSize) + QStringLiteral(".png")),
                          1u)
                    << strWhere << " stands beside no picture of the plain size";
            }
            const QImage picture =
                QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage expected = FreshRender(strId, name.nSize * name.nScale);
            EXPECT_EQ(picture.size(), expected.size()) << strWhere;
            // No tolerance is given, so a drawing that renders differently needs its pictures made
            // anew.
            EXPECT_TRUE(picture == expected) << strWhere << " differs from its drawing";
        }
    }
}

TEST(ModuleIcons, BothModulesHoldTheSamePictures) {
    std::map<QString, std::map<QString, QByteArray>> mapChinese;
    for (const QString& strId : DrawnIds()) {
        mapChinese[strId] = Pictures(CResourceModule::BuiltIn(), strId);
    }
    CEnglishModuleGuard english;
    // The loop below dereferences g_hLanguageDll, so the test ends here when the module did not
    // load.
    ASSERT_TRUE(english.IsLoaded());
    for (const auto& [strId, mapPictures] : mapChinese) {
        // Map equality covers names as well as bytes, so a picture that only one module has fails
        // too.
        EXPECT_TRUE(Pictures(*g_hLanguageDll, strId) == mapPictures)
            << "icon " << strId.toStdString() << " differs between the modules";
    }
}

TEST(ModuleIcons, LoadIconOffersEachPlainPictureUnscaledAndNothingForAMissingIcon) {
    for (const QString& strId : DrawnIds()) {
        const QIcon icon = LoadIcon(strId.toUInt());
        QList<QSize> expected;
        for (const auto& [strName, bytes] : Pictures(CResourceModule::BuiltIn(), strId)) {
            const PictureName name = ParseName(strName);
            if (name.nScale != 1) {
                continue;
            }
            const QSize size(name.nSize, name.nSize);
            expected << size;
            const QImage shown = icon.pixmap(size).toImage();
            EXPECT_TRUE(shown == QImage::fromData(bytes, "PNG").convertToFormat(shown.format()))
                << strId.toStdString() << " at " << name.nSize;
        }
        QList<QSize> offered = icon.availableSizes();
        // Pictures come in text order, where "128.png" precedes "16.png", so both lists are sorted
        // before comparison. Width is enough as a key for the expected sizes, which are square.
        const auto byWidth = [](const QSize& a, const QSize& b) { return a.width() < b.width(); };
        std::sort(expected.begin(), expected.end(), byWidth);
        std::sort(offered.begin(), offered.end(), byWidth);
        // A screen of one pixel per pixel has no use for the pictures of twice the size.
        EXPECT_EQ(offered, expected) << strId.toStdString();
    }
    EXPECT_TRUE(LoadIcon(4242).isNull());
}

}  // namespace
