/*
 * Turns the string pairs of a tag notice into typed data for the screen, and builds the screen's
 * variable texts. destinationsFor and eventFrom read the metadata through small parsers that
 * answer with nothing when a value doesn't have the expected form, so a malformed notice loses a
 * row, a default takes over, or no event results. The functions keep no state and take the current
 * time as an argument, so the caller decides what "now" is.
 */
#include "screens/multi_race/tag_response_text.h"

#include "gates/paused_card.h"
#include "invites/invite_codes.h"
#include "platform/counted_text.h"
#include "platform/database_path.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <cmath>

namespace TagResponseText {
namespace {

// The view's header reads "eventName" through a literal of its own, so a renamed key has to change
// there as well.
const QString kEventName = QStringLiteral("eventName");
const QString kEventVenue = QStringLiteral("eventVenue");
const QString kEventLat = QStringLiteral("eventLat");
const QString kEventLon = QStringLiteral("eventLon");
const QString kEventRadius = QStringLiteral("eventRadius");
const QString kEventDate = QStringLiteral("eventDate");
const QString kLinkedCodes = QStringLiteral("linkedArchiveCodes");

// The whole text as a finite decimal number; spaces around it make it unreadable.
std::optional<double> tagNumber(const QString &text)
{
    // The empty test comes first, because front() and back() need at least one character.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// An internet date-time: a date alone, or a time without its zone, is not one.
std::optional<QDateTime> tagDate(const QString &text)
{
    // Compiled once and reused. \A and \z tie the pattern to the whole text, so even a trailing
    // line break is refused.
    static const QRegularExpression shape(
        QStringLiteral(R"(\A\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})\z)"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // The pattern only counts digits, so a month of 13 gets this far; isValid is what turns it
    // away.
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The fallback applies when the key is missing; a name that is present but empty stays empty.
// Unlike eventFrom, this keeps the part after " @ ".
QString wholeEventName(const Metadata &metadata)
{
    return metadata.value(kEventName, QStringLiteral("Event"));
}

} // namespace

// A code written twice is returned twice. orderedChoice and the view's row list each drop the
// repeats themselves.
QStringList linkedCodes(const Metadata &metadata)
{
    QStringList codes;
    for (const QString &piece : metadata.value(kLinkedCodes).split(u',', Qt::SkipEmptyParts)) {
        const QString code = InviteCodes::normalized(piece);
        if (SegmentGrammar::isInviteCode(code))
            codes.append(code);
    }
    return codes;
}

// Each row gets either a held archive or isNew. uploadToAll builds on that: a row without an
// archive is looked up and joined, the others are sent to as they are.
QList<Destination> destinationsFor(const Metadata &metadata, const QList<Archive> &all)
{
    QList<Destination> destinations;
    for (const QString &code : linkedCodes(metadata)) {
        Destination destination{.id = code, .inviteCode = code};
        // The first match wins, so the order of `all` decides which archive a shared code stands
        // for.
        const auto held = std::find_if(all.begin(), all.end(),
                                       [&](const Archive &archive) { return archive.upperInviteCode() == code; });
        if (held != all.end()) {
            destination.name = held->name;
            destination.subtitle = ownerLine(held->ownerEmail);
            destination.archive = *held;
        } else {
            destination.name = newArchiveName(metadata);
            destination.subtitle = newSubtitle;
            destination.isNew = true;
        }
        destinations.append(destination);
    }
    return destinations;
}

std::optional<ArchiveEvent> eventFrom(const Metadata &metadata, const QDateTime &now)
{
    if (!metadata.contains(kEventVenue))
        return std::nullopt;
    const std::optional<double> latitude = tagNumber(metadata.value(kEventLat));
    const std::optional<double> longitude = tagNumber(metadata.value(kEventLon));
    if (!latitude || !longitude)
        return std::nullopt;
    ArchiveEvent event;
    // Each call makes a new id, so two events built from the same notice differ in it.
    event.id = QUuid::createUuid();
    // Keeps what stands before the first " @ ": "Harbour Run @ Pier 9" gives "Harbour Run". A name
    // without the separator stays whole.
    event.eventName = metadata.value(kEventName).section(QStringLiteral(" @ "), 0, 0);
    event.venue = metadata.value(kEventVenue);
    event.latitude = *latitude;
    event.longitude = *longitude;
    // Radius and date are optional, unlike the coordinates: a missing or unreadable radius becomes
    // 1 km, and such a date becomes `now`.
    event.radiusKm = tagNumber(metadata.value(kEventRadius)).value_or(1.0);
    event.date = tagDate(metadata.value(kEventDate)).value_or(now);
    return event;
}

// Rows A, B, A with B, A and the own Drive chosen give A, B, personal_drive. A chosen id that no
// row carries is left out, which lets uploadToAll rely on finding a row.
QStringList orderedChoice(const QList<Destination> &destinations, const QSet<QString> &chosen)
{
    QStringList ids;
    for (const Destination &destination : destinations) {
        if (chosen.contains(destination.id) && !ids.contains(destination.id))
            ids.append(destination.id);
    }
    if (chosen.contains(personalDriveId))
        ids.append(personalDriveId);
    return ids;
}

QString newArchiveName(const Metadata &metadata)
{
    return wholeEventName(metadata) + QStringLiteral(" Archive");
}

// The default also covers idle, so the wait text is filled before the scanner has begun.
QString scanWaitText(ScanState::Phase phase)
{
    switch (phase) {
    case ScanState::Phase::requestingPermission:
        return QStringLiteral("Requesting photo access...");
    case ScanState::Phase::matching:
        return QStringLiteral("Matching to event...");
    default:
        return QStringLiteral("Preparing scan...");
    }
}

QString scanningLine(int total)
{
    return QStringLiteral("Scanning %1 items...").arg(total);
}

QString createArchiveName(const Metadata &metadata)
{
    return QStringLiteral("My ") + newArchiveName(metadata);
}

QString ownerLine(const QString &ownerEmail)
{
    return QStringLiteral("Archive by ") + ownerEmail;
}

QString foundLine(int matches)
{
    return countedText(matches, QStringLiteral("photo"), QStringLiteral("photos")) + QStringLiteral(" found");
}

QString destinationCountLine(int destinations)
{
    return QStringLiteral("Uploading to ")
           + countedText(destinations, QStringLiteral("destination"), QStringLiteral("destinations"));
}

// The index counts from 0: index 1 of 3 reads "destination 2 of 3", and index 3 is held at 3.
QString uploadingLine(int index, int count)
{
    return QStringLiteral("Uploading to destination %1 of %2...").arg(std::min(count, index + 1)).arg(count);
}

QString sharedLine(int uploaded, int destinations)
{
    return countedText(uploaded, QStringLiteral("photo"), QStringLiteral("photos")) + QStringLiteral(" shared to ")
           + countedText(destinations, QStringLiteral("destination"), QStringLiteral("destinations"));
}

QString partlySentText(int arrived, int sent)
{
    return QStringLiteral("%1 of ").arg(arrived) + countedText(sent, QStringLiteral("photo"), QStringLiteral("photos"))
           + QStringLiteral(" arrived");
}

// The code leads the line because several skipped archives can be listed together, one per line.
QString notFoundText(const QString &code)
{
    return code + QStringLiteral(": Invite code not found. Check the code and try again.");
}

QString notAcceptingText(const QString &archiveName)
{
    return archiveName + QStringLiteral(": ") + PausedCard::message();
}

} // namespace TagResponseText
