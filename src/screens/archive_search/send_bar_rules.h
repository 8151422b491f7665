#pragma once

#include "search/mac_match.h"
#include "search/search_phase.h"

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>

// What the send bar says, when it shows and when it sends, apart from its
// widgets. Counts are written with the locale's digit grouping.
namespace SendBarRules {

// While a finished search has any full or partial match.
bool isShown(const SearchPhase &phase, bool anyMatches, bool anyPartials);
// "1,204 selected"
QString selectedText(int chosen, const QLocale &locale = QLocale());
// "Getting your files ready… 3 of 10"
QString preparingText(int done, int total, const QLocale &locale = QLocale());
// "Send 1,204 to Harbour Runs"
QString sendTitle(int chosen, const QString &archiveName, const QLocale &locale = QLocale());
// Something is chosen and no preparation is under way.
bool canSend(int chosen, bool preparing);
// What the bar says when none of the chosen files could be read, rather than
// quietly opening nothing.
QString nothingReadableText();

// The chosen matches in the order they are sent: full matches, then partial
// ones, each in its list's order.
QList<MacMatch> chosenMatches(const QList<MacMatch> &matches, const QList<MacMatch> &partials,
                              const QSet<QString> &selected);

} // namespace SendBarRules
