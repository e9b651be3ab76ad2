#include "ui/language_setting.h"

#include <cstdint>

#include "platform/message_box.h"
#include "platform/registry_store.h"
#include "text/language.h"
#include "ui/message.h"
#include "text/text_ids.h"
#include "text/texts.h"

int ReadLanguageSetting(CRegistryStore& store, IMessageBox& messageBox) {
    const QString strKey = LoadText(TextId::RegistryKey);
    if (!store.OpenKey(strKey)) {
        g_nLanguage = LanguageEnglish;
        WriteLanguageSetting(store, messageBox, LanguageEnglish);
        return LanguageEnglish;
    }
    std::uint32_t nValue = 0;
    // 0 is what the caller takes for an unreadable value, so it must not end the program
    // silently.
    if (store.QueryDword(strKey, LoadText(TextId::LanguageValue), nValue) !=
            CRegistryStore::Query::Value ||
        nValue == 0) {
        // Named, so that the user can mend or delete it: nothing else will.
        ShowPlainFileError(messageBox, TextId::MsgRegistryReadFailed, store.File());
        return 0;
    }
    return static_cast<int>(nValue);
}

void WriteLanguageSetting(CRegistryStore& store, IMessageBox& messageBox, int nLanguage) {
    if (!store.SetDword(LoadText(TextId::RegistryKey), LoadText(TextId::LanguageValue),
                        static_cast<std::uint32_t>(nLanguage))) {
        ShowPlainFileError(messageBox, TextId::MsgRegistryWriteFailed, store.File());
    }
}
