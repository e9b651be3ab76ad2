#include <gtest/gtest.h>

#include <QStringDecoder>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <optional>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "core/countdown_name.h"
#include "core/countdown_status.h"
#include "core/timer_settings.h"
#include "engine_probe.h"
#include "module_guard.h"
#include "program_folder.h"
#include "recent_countdown_print.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"

namespace {

using namespace std::string_view_literals;

// Code units as they are, lone surrogates included, which no string literal may hold.
QString Units(std::u16string_view units) {
    return QString(reinterpret_cast<const QChar*>(units.data()),
                   static_cast<qsizetype>(units.size()));
}

// "a", the code units, "b": inside the name, where trimming leaves them.
QString Between(std::u16string_view units) {
    return QLatin1Char('a') + Units(units) + QLatin1Char('b');
}

// Sets the language for one test, with the English module when it is English, and the
// built-in Chinese again afterwards.
class CLanguage {
  public:
    explicit CLanguage(int nLanguage) {
        g_nLanguage = nLanguage;
        if (nLanguage == LanguageEnglish) {
            m_english.emplace();
        }
    }
    ~CLanguage() { g_nLanguage = 0; }
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    bool IsReady() const { return !m_english || m_english->IsLoaded(); }

  private:
    std::optional<CEnglishModuleGuard> m_english;
};

struct Refused {
    const char* pszWhat;
    QString strName;
};

// Every kind of character no name may hold, each inside a name.
std::vector<Refused> RefusedNames() {
    return {
        {"NUL", Between(u"\u0000"sv)},
        {"a C0 control", Between(u"\u0001"sv)},
        {"a tab", Between(u"\t"sv)},
        {"a line feed", Between(u"\n"sv)},
        {"a vertical tab", Between(u"\v"sv)},
        {"a form feed", Between(u"\f"sv)},
        {"a carriage return", Between(u"\r"sv)},
        {"an escape, as a terminal's colour codes begin", Between(u"\u001b[31m"sv)},
        {"the last C0 control", Between(u"\u001f"sv)},
        {"DEL", Between(u"\u007f"sv)},
        {"the first C1 control", Between(u"\u0080"sv)},
        {"NEL, the C1 line break", Between(u"\u0085"sv)},
        {"CSI", Between(u"\u009b"sv)},
        {"the last C1 control", Between(u"\u009f"sv)},
        {"the Arabic letter mark", Between(u"\u061c"sv)},
        {"the left-to-right mark", Between(u"\u200e"sv)},
        {"the right-to-left mark", Between(u"\u200f"sv)},
        {"the line separator", Between(u"\u2028"sv)},
        {"the paragraph separator", Between(u"\u2029"sv)},
        {"left-to-right embedding", Between(u"\u202a"sv)},
        {"right-to-left embedding", Between(u"\u202b"sv)},
        {"pop directional formatting", Between(u"\u202c"sv)},
        {"left-to-right override", Between(u"\u202d"sv)},
        {"right-to-left override, \"gnipeels\" shown as \"sleeping\"", Units(u"\u202egnipeels"sv)},
        {"left-to-right isolate", Between(u"\u2066"sv)},
        {"right-to-left isolate", Between(u"\u2067"sv)},
        {"first strong isolate", Between(u"\u2068"sv)},
        {"pop directional isolate", Between(u"\u2069"sv)},
        {"a lone high surrogate", Between(std::u16string{0xD800})},
        {"a lone low surrogate", Between(std::u16string{0xDC00})},
        {"a high surrogate at the end", Units(std::u16string{u'a', 0xD83C})},
        {"a low surrogate at the start", Units(std::u16string{0xDF75, u'a'})},
        {"a pair the wrong way round", Between(std::u16string{0xDF75, 0xD83C})},
        {"U+FFFD, which bytes that were not text became", Between(u"\ufffd"sv)},
    };
}

TEST(CountdownName, ACharacterThatBreaksOrReordersItsLineIsRefusedInEitherLanguage) {
    struct Case {
        const char* pszWhat;
        QString strName;
        unsigned nChinese;  // the fault in Chinese, 0 when the name may be used
        unsigned nEnglish;
    };
    std::vector<Case> arrCases;
    for (const Refused& refused : RefusedNames()) {
        arrCases.push_back({refused.pszWhat, refused.strName, TextId::MsgNameControlCharacters,
                            TextId::MsgNameControlCharacters});
    }
    const Case arrOthers[] = {
        // Text that only looks unusual is a name.
        {"a space", Between(u" "sv), 0, 0},
        {"the last character before DEL", Between(u"~"sv), 0, 0},
        {"a no-break space, right after the C1 controls", Between(u"\u00a0"sv), 0, 0},
        {"a narrow no-break space, right after the overrides", Between(u"\u202f"sv), 0, 0},
        {"a character beside the separators", Between(u"\u2027"sv), 0, 0},
        {"Hebrew, written right to left", Units(u"שלום"sv), 0, 0},
        {"Arabic", Units(u"شاي"sv), 0, 0},
        {"an emoji, a surrogate pair", Units(u"茶🍵"sv), 0, 0},
        {"an emoji joined by ZWJ", Units(u"👩\u200d💻"sv), 0, 0},
        // What is refused in any language comes before the language's limit.
        {"too long for Chinese, with an override", Units(u"abcdefg\u202e"sv),
         TextId::MsgNameControlCharacters, TextId::MsgNameControlCharacters},
        {"too long for English, with a line break", Units(u"Thirteen\nchars"sv),
         TextId::MsgNameControlCharacters, TextId::MsgNameControlCharacters},
        {"too long for Chinese only", Units(u"Twelve chars"sv), TextId::MsgNameTooLong, 0},
        {"nothing", QString(), TextId::MsgNameEmpty, TextId::MsgNameEmpty},
    };
    arrCases.insert(arrCases.end(), std::begin(arrOthers), std::end(arrOthers));
    for (const int nLanguage : {int{LanguageChinese}, int{LanguageEnglish}}) {
        CLanguage language(nLanguage);
        ASSERT_TRUE(language.IsReady());
        for (const Case& c : arrCases) {
            EXPECT_EQ(CountdownNameFault(c.strName),
                      nLanguage == LanguageEnglish ? c.nEnglish : c.nChinese)
                << c.pszWhat << ", language " << nLanguage;
        }
    }
    // The refusal says why in the language of the window.
    for (const auto& [nLanguage, pszText] :
         {std::pair{int{LanguageChinese}, "倒计时名称不能包含换行、控制字符或文字方向符号。"},
          std::pair{int{LanguageEnglish},
                    "A countdown name may not hold line breaks, control "
                    "characters or direction marks."}}) {
        CLanguage language(nLanguage);
        EXPECT_EQ(LoadText(TextId::MsgNameControlCharacters), QString::fromUtf8(pszText));
    }
}

// Whatever name the window holds, the status is one line for scripts, in its order; the object
// says the name exactly.
TEST(CountdownName, TheStatusStaysOneLineInItsOrderAndTheObjectEscapesWhatItHolds) {
    const struct {
        const char* pszWhat;
        QString strName;
        QString strShown;       // in the line
        const char* pszInJson;  // the name's string as the object writes it
    } cases[] = {
        {"a line feed", Between(u"\n"sv), Between(u"\ufffd"sv), R"("a\nb")"},
        {"a carriage return", Between(u"\r"sv), Between(u"\ufffd"sv), R"("a\rb")"},
        {"a tab", Between(u"\t"sv), Between(u"\ufffd"sv), R"("a\tb")"},
        {"NUL", Between(u"\u0000"sv), Between(u"\ufffd"sv), R"("a\u0000b")"},
        {"colour codes", Between(u"\u001b[31m"sv), Between(u"\ufffd[31m"sv), R"("a\u001b[31mb")"},
        {"DEL", Between(u"\u007f"sv), Between(u"\ufffd"sv), R"("a\u007fb")"},
        {"NEL", Between(u"\u0085"sv), Between(u"\ufffd"sv), R"("a\u0085b")"},
        {"an override", Units(u"\u202egnipeels"sv), Units(u"\ufffdgnipeels"sv),
         R"("\u202egnipeels")"},
        {"an isolate and its end", Units(u"\u2067x\u2069"sv), Units(u"\ufffdx\ufffd"sv),
         R"("\u2067x\u2069")"},
        {"a mark", Between(u"\u200f"sv), Between(u"\ufffd"sv), R"("a\u200fb")"},
        {"the Arabic letter mark", Between(u"\u061c"sv), Between(u"\ufffd"sv), R"("a\u061cb")"},
        {"the line separator", Between(u"\u2028"sv), Between(u"\ufffd"sv), R"("a\u2028b")"},
        {"the paragraph separator", Between(u"\u2029"sv), Between(u"\ufffd"sv), R"("a\u2029b")"},
        {"a lone surrogate", Between(std::u16string{0xD800}), Between(u"\ufffd"sv),
         R"("a\ud800b")"},
        {"a pair the wrong way round", Between(std::u16string{0xDF75, 0xD83C}),
         Between(u"\ufffd\ufffd"sv), R"("a\udf75\ud83cb")"},
        {"an emoji stays as it is", Units(u"茶🍵"sv), Units(u"茶🍵"sv), "\"茶🍵\""},
        {"Hebrew stays as it is", Units(u"שלום"sv), Units(u"שלום"sv), "\"שלום\""},
        {"a byte order mark inside stays as it is", Between(u"\ufeff"sv), Between(u"\ufeff"sv),
         "\"a\ufeffb\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CountdownStatus status;
        status.state = CountdownStatus::State::Running;
        status.nRemainSeconds = 299;
        status.endTime = QDateTime(QDate(2026, 12, 16), QTime(14, 32, 5), QTimeZone(3600));
        status.strName = c.strName;
        EXPECT_EQ(status.Line(), "running 00:04:59 14:32:05 " + c.strShown);

        const QByteArray json = status.Json();
        EXPECT_TRUE(json.contains(QByteArray(R"("name":)") + c.pszInJson)) << json.constData();
        EXPECT_TRUE(json.isValidUtf8());
        EXPECT_EQ(QJsonDocument::fromJson(json).object().value("name").toString(), c.strName);
        EXPECT_EQ(QJsonDocument::fromJson(json).object().value("state").toString(), "running");
    }
}

// The window checks a name as the entry dialog does, so the command line and the wire hand it
// on exactly as typed; only bytes that were no text are refused on the way, since what they
// became is not what the user typed.
TEST(CountdownName, TheCommandLineHandsANameOnAsTypedAndRefusesBytesThatAreNoText) {
    for (const Refused& refused : RefusedNames()) {
        SCOPED_TRACE(refused.pszWhat);
        QString strError;
        const std::optional<CommandLine> command =
            ParseCommandLine({QStringLiteral("--start"), QStringLiteral("5m"),
                              QStringLiteral("--name"), refused.strName},
                             strError);
        if (refused.strName.contains(QChar::ReplacementCharacter)) {
            EXPECT_FALSE(command);
            EXPECT_TRUE(strError.contains(QLatin1String("UTF-8"))) << strError.toStdString();
            continue;
        }
        ASSERT_TRUE(command) << strError.toStdString();
        EXPECT_EQ(command->strName, refused.strName);
        const QByteArray line = EncodeCommand(*command);
        EXPECT_FALSE(line.contains('\n')) << "one line on the wire";
        const std::optional<CommandLine> back = DecodeCommand(line);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->strName, refused.strName) << "the window sees what was typed";
    }

    // The arguments as the program decodes them: bytes that are no UTF-8 become U+FFFD, and the
    // name is refused with its reason.
    for (const char* pszBytes : {"a\xff"
                                 "b",
                                 "caf\xe9", "\xed\xa0\x80", "Tea\xe2\x80", "\xc0\xaf"}) {
        SCOPED_TRACE(QByteArray(pszBytes).toHex().constData());
        QString strError;
        EXPECT_FALSE(ParseCommandLine({QStringLiteral("--start"), QStringLiteral("5m"),
                                       QStringLiteral("--name"), QString::fromLocal8Bit(pszBytes)},
                                      strError));
        EXPECT_EQ(strError, "the name given with --name is not UTF-8 text");
    }
    QString strError;
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("--start"), QStringLiteral("5m"),
                                  QStringLiteral("--name"), QString::fromLocal8Bit("茶🍵")},
                                 strError));

    // A request whose name is bytes that are no UTF-8 is no request.
    for (const char* pszRequest :
         {"{\"command\":\"start\",\"seconds\":5,\"name\":\"a\xff"
          "b\"}",
          "{\"command\":\"start\",\"seconds\":5,\"name\":\"\xed\xa0\x80\"}"}) {
        EXPECT_FALSE(DecodeCommand(pszRequest)) << pszRequest;
    }
}

// A name an older version stored, or a hand edit left, that the entry dialog would refuse for
// its characters is not shown in the ring, the popup, the notice or the status: they would
// break or reorder it. The default name takes its place, in the language of the window; the
// rest of the file reads as before. The name's other faults are as before too.
TEST(CountdownName, AStoredNameThatWouldBeRefusedGivesWayToTheDefaultName) {
    struct Case {
        const char* pszWhat;
        QByteArray stored;  // the bytes of the AlertName value
        bool bRefused;
    };
    std::vector<Case> arrCases;
    for (const Refused& refused : RefusedNames()) {
        // A line feed or a carriage return cannot be in a value, and a lone surrogate cannot be
        // written as UTF-8; they are below as the bytes an editor would leave.
        if (!refused.strName.contains(QLatin1Char('\n')) &&
            !refused.strName.contains(QLatin1Char('\r')) &&
            QString::fromUtf8(refused.strName.toUtf8()) == refused.strName) {
            arrCases.push_back({refused.pszWhat, refused.strName.toUtf8(), true});
        }
    }
    const Case arrOthers[] = {
        {"a lone surrogate as UTF-8 bytes",
         "a\xed\xa0\x80"
         "b",
         true},
        {"Latin-1 bytes", "caf\xe9", true},
        {"a plain name", "Tea", false},
        {"a name longer than the dialog takes", "Thirteen chars and more", false},
        {"an emoji", "茶🍵", false},
    };
    arrCases.insert(arrCases.end(), std::begin(arrOthers), std::end(arrOthers));
    ASSERT_GT(arrCases.size(), 30u);

    const QByteArray recent =
        CRecentCountdowns::Encode({QStringLiteral("Egg"), QStringLiteral("00:05:00")}).toUtf8();
    for (const int nLanguage : {int{LanguageChinese}, int{LanguageEnglish}}) {
        CLanguage language(nLanguage);
        ASSERT_TRUE(language.IsReady());
        const QString strDefault = nLanguage == LanguageEnglish ? "Countdown" : "秒杀了";
        for (const Case& c : arrCases) {
            SCOPED_TRACE(testing::Message() << c.pszWhat << ", language " << nLanguage);
            CProgramFolder folder;
            ASSERT_TRUE(
                folder.Write(QStringLiteral("timer.ini"),
                             "[Setup]\nSoundPath=/tmp/sound/Ding.mp3\nAlertName=" + c.stored +
                                 "\nLastTimer=00:01:00\nRepAlert=0\nAlertType=1\n"
                                 "[Recent]\nRecent1=" +
                                 recent + "\n"));
            CTimerSettings settings;
            // Bytes that are no UTF-8 make the whole file one that cannot be read, which is
            // refused, and kept as it is, rather than read in part.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString strDecoded = utf8.decode(c.stored);
            if (utf8.hasError()) {
                EXPECT_NE(settings.LoadSettingsFiles(), std::nullopt);
                continue;
            }
            ASSERT_EQ(settings.LoadSettingsFiles(), std::nullopt);
            const QString strShown = c.bRefused ? strDefault : QString::fromUtf8(c.stored);
            EXPECT_EQ(settings.m_strAlertName, strShown);
            EXPECT_EQ(settings.m_strLastTimer, "00:01:00");
            EXPECT_EQ(settings.m_nAlertType, 1);
            EXPECT_EQ(
                settings.m_recent.Entries(),
                (QList<RecentCountdown>{{QStringLiteral("Egg"), QStringLiteral("00:05:00")}}));

            // The ring and the status show what was read, and the popup and the notice take
            // the same name.
            CFakeBootClock clock;
            CEngineProbe view(clock);
            view.Engine().SetSettings(settings);
            view.Engine().EnterIdle();
            EXPECT_EQ(view.m_strNameLabel, strShown);
            view.Engine().OnStartStop();
            EXPECT_EQ(view.Engine().Status().strName, strShown);
            EXPECT_EQ(view.Engine().Status().Line(),
                      "running 00:01:00 " +
                          view.Engine().Status().endTime->toString(QStringLiteral("HH:mm:ss")) +
                          ' ' + strShown);
            view.Engine().OnStartStop();
        }
    }
}

}  // namespace
