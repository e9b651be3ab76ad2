#include "core/countdown_name.h"

#include "text/language.h"
#include "text/text_ids.h"

namespace {
// What fits the ring: fewer of the wider Chinese characters.
constexpr int kNameLimitChinese = 6;
constexpr int kNameLimitEnglish = 12;
}  // namespace

unsigned CountdownNameFault(const QString& strName) {
    if (strName.isEmpty()) {
        return TextId::MsgNameEmpty;
    }
    // Every language but English uses the Chinese resources, and with them the Chinese limit.
    const int nLimit = g_nLanguage == LanguageEnglish ? kNameLimitEnglish : kNameLimitChinese;
    return strName.size() > nLimit ? TextId::MsgNameTooLong : 0;
}
