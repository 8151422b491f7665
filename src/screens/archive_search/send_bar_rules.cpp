/*
 * Decides when the send bar shows and may send, words its texts, and gathers the chosen matches
 * for sending.
 */
#include "screens/archive_search/send_bar_rules.h"

namespace SendBarRules {

bool isShown(const SearchPhase &phase, bool anyMatches, bool anyPartials)
{
    // Matches found so far don't bring the bar up until the search is done.
    return phase.kind == SearchPhase::Kind::done && (anyMatches || anyPartials);
}

QString selectedText(int chosen, const QLocale &locale)
{
    return locale.toString(chosen) + QStringLiteral(" selected");
}

QString preparingText(int done, int total, const QLocale &locale)
{
    return QStringLiteral("Getting your files ready… %1 of %2").arg(locale.toString(done), locale.toString(total));
}

QString sendTitle(int chosen, const QString &archiveName, const QLocale &locale)
{
    // Both values go in with one call, so a "%1" inside an archive's name is left as it is.
    return QStringLiteral("Send %1 to %2").arg(locale.toString(chosen), archiveName);
}

bool canSend(int chosen, bool preparing)
{
    return chosen > 0 && !preparing;
}

QString nothingReadableText()
{
    return QStringLiteral("None of the chosen files could be read. Is their folder or drive connected?");
}

QList<MacMatch> chosenMatches(const QList<MacMatch> &matches, const QList<MacMatch> &partials,
                              const QSet<QString> &selected)
{
    // The selection is a set without order, so the lists are walked instead: full A and B, partial
    // C and selected C and A give A, C. Selected ids found in neither list are skipped.
    QList<MacMatch> chosen;
    for (const QList<MacMatch> *list : {&matches, &partials}) {
        for (const MacMatch &match : *list) {
            if (selected.contains(match.id))
                chosen.append(match);
        }
    }
    return chosen;
}

} // namespace SendBarRules
