// The language store is a text file in the REGEDIT4 form; its reader must cope with anything a
// user or another program may have left in it, also an export of the registry editor in UTF-16
// and a file in a legacy code page such as GBK.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "platform/registry_store.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    static const QString strFile = ScratchPath(QStringLiteral("registry.reg"));
    const QByteArray input = InputBytes(pData, nSize);
    WriteScratch(strFile, input);

    const QString strKey = QStringLiteral("SOFTWARE\\Keldrin\\Vorlane");
    const QString strValueName = QStringLiteral("Language");
    CRegistryStore store(strFile);
    store.OpenKey(strKey);
    store.OpenKey(QString());
    std::uint32_t nValue = 0;
    store.QueryDword(strKey, strValueName, nValue);
    store.QueryDword(strKey, QString(), nValue);
    store.QueryDword(QString(), strValueName, nValue);

    // The language command stores over whatever was there, and the next start must see it;
    // but a store that cannot be read whole is never replaced, since its bytes would be lost.
    const bool bReadable = ReadTextLines(strFile).has_value();
    const bool bStored = store.SetDword(strKey, strValueName, 2);
    if (!bReadable) {
        Require(!bStored, "a store that cannot be read is not written");
        Require(ReadScratch(strFile) == input, "a store that cannot be read stays as it was");
        return 0;
    }
    Require(bStored, "a readable store can be written");
    Require(IsUtf8(ReadScratch(strFile)), "a written store is UTF-8 throughout");
    nValue = 0;
    Require(store.QueryDword(strKey, strValueName, nValue) == CRegistryStore::Query::Value &&
                nValue == 2,
            "the value just stored reads back");
    Require(store.OpenKey(strKey), "the key just stored opens");
    return 0;
}
