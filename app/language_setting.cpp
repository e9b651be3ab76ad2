/*
 * Keeps the chosen language as a number in the registry store. When the key cannot be opened,
 * reading falls back to English and stores that as the setting. A failed read or write is shown in
 * a message box.
 */
#include "app/language_setting.h"

#include <cstdint>

#include "app/language.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"
#include "ui/texts.h"

namespace {
constexpr unsigned kTextLanguageValue = 68;
constexpr unsigned kTextRegistryKey = 88;
constexpr unsigned kMsgWriteFailed = 87;
constexpr unsigned kMsgReadFailed = 89;
constexpr unsigned kCaptionError = 9;

void ShowPlain(IMessageBox& messageBox, unsigned nTextId) {
    messageBox.Show(nullptr, LoadText(nTextId), LoadText(kCaptionError), MB_OK);
}
}  // namespace

int ReadLanguageSetting(CRegistryStore& store, IMessageBox& messageBox) {
    const QString strKey = LoadText(kTextRegistryKey);
    if (!store.OpenKey(strKey)) {
        g_nLanguage = LanguageEnglish;
        // A failed write is reported but does not change the result: this start still runs in
        // English.
        WriteLanguageSetting(store, messageBox, LanguageEnglish);
        return LanguageEnglish;
    }
    std::uint32_t nValue = 0;
    if (store.QueryDword(strKey, LoadText(kTextLanguageValue), nValue) !=
        CRegistryStore::Query::Value) {
        ShowPlain(messageBox, kMsgReadFailed);
        // CTimerApp::InitInstance takes 0 as a failure and ends before a window opens; a stored 0
        // has the same effect.
        return 0;
    }
    return static_cast<int>(nValue);
}

void WriteLanguageSetting(CRegistryStore& store, IMessageBox& messageBox, int nLanguage) {
    if (!store.SetDword(LoadText(kTextRegistryKey), LoadText(kTextLanguageValue),
                        static_cast<std::uint32_t>(nLanguage))) {
        ShowPlain(messageBox, kMsgWriteFailed);
    }
}
