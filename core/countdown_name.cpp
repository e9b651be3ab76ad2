#include "core/countdown_name.h"

#include "text/language.h"
#include "text/text_ids.h"

namespace {
// What fits the ring: fewer of the wider Chinese characters.
constexpr int kNameLimitChinese = 6;
constexpr int kNameLimitEnglish = 12;

constexpr char16_t kReplacement = u'\uFFFD';

// Calls fnEach with each character of the name, whether it is a lone half of a surrogate pair,
// which no text shown can hold, and the code units it takes.
template <typename Each>
void ForEachCharacter(const QString& strName, Each fnEach) {
    for (qsizetype i = 0; i < strName.size(); ++i) {
        const QChar c = strName[i];
        if (c.isHighSurrogate() && i + 1 < strName.size() && strName[i + 1].isLowSurrogate()) {
            fnEach(QChar::surrogateToUcs4(c, strName[i + 1]), false,
                   QStringView(strName).mid(i, 2));
            ++i;
        } else {
            fnEach(char32_t{c.unicode()}, c.isSurrogate(), QStringView(strName).mid(i, 1));
        }
    }
}

}  // namespace

bool IsLayoutControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           // Marks, embeddings and overrides, and isolates; the Arabic letter mark too.
           c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool HoldsRefusedCharacters(const QString& strName) {
    bool bRefused = false;
    ForEachCharacter(strName, [&](char32_t c, bool bLoneSurrogate, QStringView) {
        bRefused = bRefused || bLoneSurrogate || c == kReplacement || IsLayoutControl(c);
    });
    return bRefused;
}

QString NameOnOneLine(const QString& strName) {
    QString strShown;
    strShown.reserve(strName.size());
    ForEachCharacter(strName, [&](char32_t c, bool bLoneSurrogate, QStringView units) {
        if (bLoneSurrogate || IsLayoutControl(c)) {
            strShown += QChar(kReplacement);
        } else {
            strShown += units;
        }
    });
    return strShown;
}

unsigned CountdownNameFault(const QString& strName) {
    if (strName.isEmpty()) {
        return TextId::MsgNameEmpty;
    }
    if (HoldsRefusedCharacters(strName)) {
        return TextId::MsgNameControlCharacters;
    }
    // Every language but English uses the Chinese resources, and with them the Chinese limit.
    const int nLimit = g_nLanguage == LanguageEnglish ? kNameLimitEnglish : kNameLimitChinese;
    return strName.size() > nLimit ? TextId::MsgNameTooLong : 0;
}
