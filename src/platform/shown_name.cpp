#include "platform/shown_name.h"

namespace {
constexpr char16_t firstStrongIsolate = u'\u2068';
constexpr char16_t popDirectionalIsolate = u'\u2069';
} // namespace

QString isolatedText(const QString &text)
{
    return firstStrongIsolate + text + popDirectionalIsolate;
}

QString shownName(const QString &name)
{
    if (!shownNameCuts(name))
        return isolatedText(name);
    qsizetype cut = longestShownName - 1;
    if (name.at(cut).isLowSurrogate())
        --cut; // never half a character
    return isolatedText(name.left(cut) + u'\u2026');
}

bool shownNameCuts(const QString &name)
{
    return name.size() > longestShownName;
}
