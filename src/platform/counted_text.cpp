#include "platform/counted_text.h"

QString countedText(qint64 count, const QString &one, const QString &many, const QLocale &locale)
{
    return locale.toString(count) + u' ' + (count == 1 ? one : many);
}
