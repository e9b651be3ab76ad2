// The language store is a text file in the REGEDIT4 form; its reader must cope with anything a
// user or another program may have left in it.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "platform/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    static const QString strFile = ScratchPath(QStringLiteral("registry.reg"));
    WriteScratch(strFile, InputBytes(pData, nSize));

    const QString strKey = QStringLiteral("SOFTWARE\\Keldrin\\Vorlane");
    const QString strValueName = QStringLiteral("Language");
    CRegistryStore store(strFile);
    store.OpenKey(strKey);
    store.OpenKey(QString());
    std::uint32_t nValue = 0;
    store.QueryDword(strKey, strValueName, nValue);
    store.QueryDword(strKey, QString(), nValue);
    store.QueryDword(QString(), strValueName, nValue);

    // The language command stores over whatever was there, and the next start must see it.
    Require(store.SetDword(strKey, strValueName, 2), "a readable store can be written");
    nValue = 0;
    Require(store.QueryDword(strKey, strValueName, nValue) == CRegistryStore::Query::Value &&
                nValue == 2,
            "the value just stored reads back");
    Require(store.OpenKey(strKey), "the key just stored opens");
    return 0;
}
