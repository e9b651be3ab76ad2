/*
 * Makes a set of resources available under a root path and reads its strings.txt into a table
 * once, at construction. Text then answers from that table, while Path only joins names and does
 * not check that the item exists. Paths into a loaded module stop resolving when its object is
 * destroyed, because the destructor unmounts the file.
 */
#include "platform/resource_module.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

// A plain function at file scope, since Q_INIT_RESOURCE cannot be used inside a namespace.
static void InitBuiltInResources() {
    // The built-in module lives in a static library; naming it here keeps the linker from
    // dropping it.
    Q_INIT_RESOURCE(builtin);
}

CResourceModule::CResourceModule(QString strRoot, QString strFile)
    : m_strRoot(std::move(strRoot)), m_strFile(std::move(strFile)) {
    ReadTexts();
}

CResourceModule::~CResourceModule() {
    if (!m_strFile.isEmpty()) {
        m_mapTexts.clear();
        // Unregistering needs the same root that was registered, so the leading colon Load added
        // is taken off again.
        QResource::unregisterResource(m_strFile, m_strRoot.mid(1));
    }
}

std::unique_ptr<CResourceModule> CResourceModule::Load(const QString& strFile,
                                                       const QString& strMountRoot) {
    if (!QFileInfo(strFile).isFile() || !QResource::registerResource(strFile, strMountRoot)) {
        return nullptr;
    }
    return std::unique_ptr<CResourceModule>(new CResourceModule(":" + strMountRoot, strFile));
}

const CResourceModule& CResourceModule::BuiltIn() {
    // Built on first use and kept until the program exits.
    static const CResourceModule builtIn = [] {
        InitBuiltInResources();
        return CResourceModule(QStringLiteral(":/builtin"), QString());
    }();
    return builtIn;
}

QString CResourceModule::Text(unsigned nId) const {
    return m_mapTexts.value(nId);
}

QString CResourceModule::Path(const QString& strItem) const {
    return m_strRoot + '/' + strItem;
}

void CResourceModule::ReadTexts() {
    QFile file(Path(QStringLiteral("strings.txt")));
    // A module without strings.txt still loads; its texts are just empty.
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray data = file.readAll();
    for (const QByteArray& line : data.split('\n')) {
        const qsizetype nTab = line.indexOf('\t');
        // A tab at position 0 means there is no id, and -1 means there is no tab.
        if (line.isEmpty() || line.startsWith('#') || nTab <= 0) {
            continue;
        }
        bool bOk = false;
        const unsigned nId = line.left(nTab).toUInt(&bOk);
        if (!bOk) {
            continue;
        }
        // Only the first tab separates, so later ones belong to the text.
        QByteArray text = line.mid(nTab + 1);
        if (text.endsWith('\r')) {
            text.chop(1);
        }
        // When an id is repeated, the last line wins.
        m_mapTexts.insert(nId, QString::fromUtf8(text));
    }
}
