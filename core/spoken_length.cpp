/*
 * Splits the seconds into hours, minutes and seconds and joins the parts that are not zero with
 * spaces.
 */
#include "core/spoken_length.h"

#include <QStringList>

#include "text/text_ids.h"
#include "text/texts.h"

QString SpokenLength(int nSeconds) {
    const struct {
        int nCount;
        unsigned nOneId;
        unsigned nManyId;
    } parts[] = {{nSeconds / 3600, TextId::SpokenOneHour, TextId::SpokenHours},
                 {nSeconds / 60 % 60, TextId::SpokenOneMinute, TextId::SpokenMinutes},
                 {nSeconds % 60, TextId::SpokenOneSecond, TextId::SpokenSeconds}};
    QStringList words;
    for (const auto& part : parts) {
        if (part.nCount != 0) {
            // Only the plural texts take the number; the text for one is used as it stands.
            words << (part.nCount == 1 ? LoadText(part.nOneId)
                                       : LoadText(part.nManyId).arg(part.nCount));
        }
    }
    // Zero seconds leaves no part to join.
    return words.isEmpty() ? LoadText(TextId::SpokenSeconds).arg(0) : words.join(u' ');
}
