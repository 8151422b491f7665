/*
 * Turns the join flow's data into decisions and words, with functions that keep no state of their
 * own. The controller steers by phase, codeOf and canLookUp, while the others shape invites,
 * events and archives into text for the view.
 */
#include "screens/create/join_archive_text.h"

#include "kit/others_text.h"
#include "platform/database_path.h"

namespace JoinArchiveText {

Phase phase(bool hasJoined, bool hasFoundInvite)
{
    // Tested first because the found record stays set after joining, so both flags are then true.
    if (hasJoined)
        return Phase::joined;
    return hasFoundInvite ? Phase::preview : Phase::entry;
}

QString codeOf(const QString &fieldText)
{
    // A field holding " tavr-ab cd-1234" gives "TAVR-ABCD-1234", and canLookUp tests that form,
    // not the raw text.
    QString code = fieldText.toUpper();
    code.removeIf([](QChar c) { return c.isSpace(); });
    return code;
}

bool canLookUp(const QString &fieldText)
{
    return SegmentGrammar::isInviteCode(codeOf(fieldText));
}

QList<DetailRow> detailRows(const ArchiveInvite &invite)
{
    QList<DetailRow> rows{{QStringLiteral("Owner"), invite.ownerEmail}};
    if (invite.festivalName)
        rows.append({QStringLiteral("Festival"), *invite.festivalName});
    rows.append({QStringLiteral("Permission"), invite.contributorPermission == ContributorPermission::canAddEvents
                                                   ? QStringLiteral("Can Add Events")
                                                   : QStringLiteral("Upload Only")});
    rows.append({QStringLiteral("Events"), QString::number(invite.archiveEvents.size())});
    return rows;
}

QString eventDetail(const ArchiveEvent &event)
{
    return event.venue + QStringLiteral(" — ") + event.dateText();
}

QString eventNoun(const std::optional<QString> &category)
{
    // An empty category equals no string, so an archive without one falls through to "show".
    if (category == u"sports")
        return QStringLiteral("game");
    if (category == u"wedding" || category == u"generic")
        return QStringLiteral("event");
    return QStringLiteral("show");
}

QString joinedText(const std::optional<Archive> &archive)
{
    if (!archive || archive->archiveEvents.isEmpty())
        return QStringLiteral("You've joined the archive. Scan your photo library to find matching media, then upload "
                              "to contribute.");
    const qsizetype count = archive->archiveEvents.size();
    // One sports event reads "1 game" and three read "3 games"; the plural only adds an "s", so
    // each noun must allow that.
    return shownName(archive->name) + QStringLiteral(" has ") + QString::number(count) + u' '
        + eventNoun(archive->category)
        + (count == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" waiting for your photos & videos. Scan your library to find what you captured — it takes "
                         "about a minute.");
}

} // namespace JoinArchiveText
