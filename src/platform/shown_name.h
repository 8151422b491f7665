#pragma once

#include <QString>

// Text other people wrote (archive, event and file names) inside the
// program's own sentences.

// Wrapped in FIRST STRONG ISOLATE … POP DIRECTIONAL ISOLATE: the text takes
// its direction from its own first letter, and its direction marks and
// overrides end where it ends, so it can't reorder the words around it.
QString isolatedText(const QString &text);

// Someone's name inside one of the program's sentences: cut after
// `longestShownName` characters with "…", so the sentence wraps within its
// page whatever the name, and isolated.
inline constexpr qsizetype longestShownName = 60;
QString shownName(const QString &name);
// Whether `shownName` cuts the name.
bool shownNameCuts(const QString &name);
