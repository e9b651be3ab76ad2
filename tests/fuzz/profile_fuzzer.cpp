// The settings file and the sound-name file are plain text a user may edit by hand, so their
// reader meets whatever an editor, a full disk or a crash left behind: UTF-8 with or without a
// mark, UTF-16 after its mark, a legacy code page such as GBK, or bytes of no encoding at all.

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz_files.h"
#include "platform/private_profile.h"
#include "platform/text_file.h"

namespace {

struct Lookup {
    const char16_t* pszSection;
    const char16_t* pszKey;
};

// What the program itself asks of timer.ini and en2cn.ini.
const Lookup kLookups[] = {
    {u"Setup", u"SoundPath"},      {u"Setup", u"AlertName"},
    {u"Setup", u"LastTimer"},      {u"Setup", u"RepAlert"},
    {u"Setup", u"AlertType"},      {u"EN-CN", u"Ding"},
    {u"EN-CN", u"Ring_02"},        {u"CN-EN", u"嘀嘀嘀"},
    {u"CN-EN", u"类似木鱼的声音"}, {u"", u""},
    {u"Setup", u"Setup"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    static const QString strFile = ScratchPath(QStringLiteral("timer.ini"));
    const QByteArray input = InputBytes(pData, nSize);
    WriteScratch(strFile, input);

    const QString strDefault = QStringLiteral("default");
    // The buffer sizes the program uses, and the smallest ones, spread over the lookups.
    const int kBuffers[] = {246, 9, 2, 100, 1, 0};
    int nLookup = 0;
    QList<ProfileQuery> queries;
    QStringList values;
    for (const Lookup& lookup : kLookups) {
        const int nBuffer = kBuffers[nLookup++ % std::size(kBuffers)];
        queries.append({QString::fromUtf16(lookup.pszSection), QString::fromUtf16(lookup.pszKey),
                        strDefault, nBuffer});
        const QString strValue = ReadProfileString(queries.last().strSection, queries.last().strKey,
                                                   strDefault, nBuffer, strFile);
        Require(strValue.size() <= std::max(nBuffer - 1, 0), "a value fits its buffer");
        values << strValue;
    }
    Require(ReadProfileStrings(queries, strFile) == values,
            "reading all keys at once gives what the reads one by one give");

    // A save over whatever was there must read back: this is how a last countdown survives a
    // hand-edited file. A file that cannot be read whole is never replaced, since its bytes
    // would be lost.
    const std::optional<QStringList> lines = ReadTextLines(strFile);
    const QString strWritten = QStringLiteral("00:20:00");
    QString strWhy;
    const bool bWritten = WriteProfileString(QStringLiteral("Setup"), QStringLiteral("LastTimer"),
                                             strWritten, strFile, &strWhy);
    if (!lines) {
        Require(!bWritten && !strWhy.isEmpty(), "a file that cannot be read is not written");
        Require(ReadScratch(strFile) == input, "a file that cannot be read stays as it was");
        return 0;
    }
    Require(bWritten && strWhy.isEmpty(), "a readable file can be written");
    const QByteArray written = ReadScratch(strFile);
    Require(IsUtf8(written), "a written file is UTF-8 throughout, whatever it was in before");
    Require(ReadProfileString(QStringLiteral("Setup"), QStringLiteral("LastTimer"), strDefault, 260,
                              strFile) == strWritten,
            "the value just written reads back");
    // A write changes or adds a line, and drops only a file of blank lines.
    const std::optional<QStringList> after = ReadTextLines(strFile);
    const bool bBlank = std::all_of(lines->begin(), lines->end(), [](const QString& strLine) {
        return strLine.trimmed().isEmpty();
    });
    Require(after && (bBlank || after->size() >= lines->size()), "the file keeps its lines");
    return 0;
}
