#pragma once

#include "model/archive.h"
#include "model/archive_event.h"
#include "model/archive_invite.h"

#include <QList>
#include <QString>

#include <optional>

// The join screen's words and the pure rules behind what it shows.
namespace JoinArchiveText {

inline const QString title = QStringLiteral("Join Archive");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString done = QStringLiteral("Done");
inline const QString entryTitle = QStringLiteral("Enter Invite Code");
inline const QString entryHint = QStringLiteral("Get this from the archive owner");
inline const QString placeholder = QStringLiteral("TAVR-XXXX-0000");
inline const QString lookUp = QStringLiteral("Look Up Code");
inline const QString lookingUp = QStringLiteral("Looking up...");
inline const QString eventsHeading = QStringLiteral("Events in this archive:");
inline const QString join = QStringLiteral("Join Archive");
inline const QString back = QStringLiteral("Back");
inline const QString joinedTitle = QStringLiteral("You're in!");
inline const QString scanNow = QStringLiteral("Scan My Photos Now");
inline const QString maybeLater = QStringLiteral("Maybe later");

// Which of the three contents shows: the confirmation once joined, else the
// preview while a record is found, else the entry of the code.
enum class Phase { entry, preview, joined };
Phase phase(bool hasJoined, bool hasFoundInvite);

// The code in the field as it is looked up: every white space dropped (a
// pasted line break, a space typed between the groups), in capitals.
QString codeOf(const QString &fieldText);
// Only a code of the invite-code form ("TAVR-", four letters, "-", four
// digits) is ever looked up; anything else sends nothing.
bool canLookUp(const QString &fieldText);

// One line of the preview's details card.
struct DetailRow {
    QString label;
    QString value;
    friend bool operator==(const DetailRow &, const DetailRow &) = default;
};
// Owner, Festival (when the record has one, even empty), Permission, Events.
QList<DetailRow> detailRows(const ArchiveInvite &invite);

// The line under an event's name in the preview: venue, " — ", its date text.
QString eventDetail(const ArchiveEvent &event);

// What a joined archive's events are called, by its category: "game" for
// sports, "event" for weddings and generic archives, "show" otherwise.
QString eventNoun(const std::optional<QString> &category);
// The confirmation's text for the archive as the store holds it; its name is
// the owner's, shown isolated.
QString joinedText(const std::optional<Archive> &archive);

} // namespace JoinArchiveText
