#pragma once

#include "platform/shown_name.h"

#include <QFontMetrics>
#include <QString>

// Text other people wrote (archive, event, owner and file names, thank-you
// notes, usernames, e-mail addresses) as the program shows it among its own
// words. The isolation and the cut of a name in a sentence are the
// platform's `isolatedText` and `shownName`, which the services word with too.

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

// A tool tip showing `text` as typed: Qt reads a tool tip that looks like
// markup as rich text, so it is escaped inside a paragraph of its own.
QString plainToolTip(const QString &text);

// The tool tip of a label holding `shownName(name)`: the whole name, isolated,
// where `shownName` cut it; none where it shows whole.
QString shownNameToolTip(const QString &name);
