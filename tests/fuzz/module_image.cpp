#include "module_image.h"

#include <QFile>
#include <QtEndian>

#include "fuzz_files.h"

namespace {

// The rcc header: "qres", then big-endian version, tree, data and names offsets (and flags).
constexpr qsizetype kVersionAt = 4;
constexpr qsizetype kTreeAt = 8;
constexpr qsizetype kDataAt = 12;
constexpr qsizetype kNamesAt = 16;
// A tree node from format version 2 on: name (4), flags (2), then a file's country (2),
// language (2) and data offset (4), or a folder's child count and first child; then a date (8).
constexpr qsizetype kNodeSize = 22;
constexpr qsizetype kNodeFlagsAt = 4;
constexpr qsizetype kNodeDataAt = 10;
constexpr quint16 kFolderFlag = 0x02;

quint32 ReadBig32(const QByteArray& bytes, qsizetype nAt) {
    return qFromBigEndian<quint32>(bytes.constData() + nAt);
}

void WriteBig32(QByteArray& bytes, qsizetype nAt, quint32 nValue) {
    qToBigEndian(nValue, bytes.data() + nAt);
}

const QByteArray& Template() {
    static const QByteArray image = [] {
        QFile file(QStringLiteral(VORLANE_FUZZ_MODULE_TEMPLATE));
        Require(file.open(QIODevice::ReadOnly), "the module template opens");
        return file.readAll();
    }();
    return image;
}

// The template with its one data area replaced by the content, every file pointing at it.
QByteArray ImageHolding(const QByteArray& content) {
    const QByteArray& image = Template();
    Require(image.startsWith("qres") && ReadBig32(image, kVersionAt) >= 2,
            "the template is an rcc file with dated nodes");
    const qsizetype nData = ReadBig32(image, kDataAt);
    const qsizetype nNames = ReadBig32(image, kNamesAt);
    const qsizetype nTree = ReadBig32(image, kTreeAt);
    Require(nData < nNames && nNames < nTree && nTree < image.size() &&
                (image.size() - nTree) % kNodeSize == 0,
            "the template holds data, names and tree in that order");

    QByteArray size(4, '\0');
    WriteBig32(size, 0, static_cast<quint32>(content.size()));
    QByteArray result = image.left(nData) + size + content;
    const qsizetype nNewNames = result.size();
    result += image.mid(nNames, nTree - nNames);
    const qsizetype nNewTree = result.size();
    QByteArray tree = image.mid(nTree);
    for (qsizetype nNode = 0; nNode < tree.size(); nNode += kNodeSize) {
        const quint16 nFlags = qFromBigEndian<quint16>(tree.constData() + nNode + kNodeFlagsAt);
        if ((nFlags & kFolderFlag) == 0) {
            WriteBig32(tree, nNode + kNodeDataAt, 0);
        }
    }
    result += tree;
    WriteBig32(result, kNamesAt, static_cast<quint32>(nNewNames));
    WriteBig32(result, kTreeAt, static_cast<quint32>(nNewTree));
    return result;
}

}  // namespace

std::unique_ptr<CResourceModule> LoadModuleHolding(const QByteArray& content) {
    static const QString strFile = ScratchPath(QStringLiteral("module.rcc"));
    WriteScratch(strFile, ImageHolding(content));
    auto pModule = CResourceModule::Load(strFile, QStringLiteral("/fuzz"));
    Require(pModule != nullptr, "the module loads");
    return pModule;
}
