#pragma once

#include <QFontMetrics>
#include <QString>

// Text other people wrote (archive, event, owner and file names, thank-you
// notes, usernames, e-mail addresses) as the program shows it among its own
// words.

// Wrapped in FIRST STRONG ISOLATE … POP DIRECTIONAL ISOLATE: the text takes
// its direction from its own first letter, and its direction marks and
// overrides end where it ends, so it can't reorder the words around it.
QString isolatedText(const QString &text);

// `text` cut to `width` pixels with "…" where it was cut, then isolated (the
// isolate's closing mark is never the part cut away).
QString elidedIsolatedText(const QString &text, const QFontMetrics &metrics, int width,
                           Qt::TextElideMode mode = Qt::ElideRight);

// `text` laid out in lines of at most `width` pixels, broken between words
// where it can and anywhere where a word is wider than a line, at most
// `maxLines` of them, the last cut with "…" when the text goes on; then
// isolated. The lines are joined with line separators, so drawing the result
// with Qt::TextWordWrap in that width gives the same lines.
QString wrappedIsolatedText(const QString &text, const QFont &font, int width, int maxLines);

// Someone's name inside one of the program's sentences: cut after
// `longestShownName` characters with "…", so the sentence wraps within its
// page whatever the name, and isolated.
inline constexpr qsizetype longestShownName = 60;
QString shownName(const QString &name);
// Whether `shownName` cuts the name.
bool shownNameCuts(const QString &name);

// A tool tip showing `text` as typed: Qt reads a tool tip that looks like
// markup as rich text, so it is escaped inside a paragraph of its own.
QString plainToolTip(const QString &text);

// The tool tip of a label holding `shownName(name)`: the whole name, isolated,
// where `shownName` cut it; none where it shows whole.
QString shownNameToolTip(const QString &name);
