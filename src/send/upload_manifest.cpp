/*
 * Builds the JSON that describes an upload: a record for each item, and a manifest that wraps the
 * records of one event's batch. A record joins the item's own fields, its event's and the metadata
 * of its source, where a file takes precedence over a library asset. batchManifest takes finished
 * records and derives the summary of partial matches from them, so partialMatchSummary depends on
 * the keys and values that record writes. The stamp and entry id helpers make names from an
 * instant and a person's text.
 */
#include "send/upload_manifest.h"

#include "gates/gate_keys.h"
#include "model/app_calendar.h"
#include "model/event_text.h"
#include "platform/raw_path.h"

#include <QLocale>

#include <cmath>

namespace UploadManifest {

namespace {
// This one text decides the missing distance and the location source in record, and the noLocation
// count in the summary, so the three change together.
const QString kNoGps = QStringLiteral("no_gps");

QString isoUtc(const QDateTime &instant)
{
    return instant.toUTC().toString(Qt::ISODate);
}

// Half away from zero at the third decimal; the scaled value is rounded once
// more first so 1.0625, stored a hair below, still goes up.
double roundedKm(double km)
{
    const double scaled = km * 1000.0;
    // Absorbs floating-point error in the product: 1000.4999999999999 becomes 1000.5 here, which
    // the next line rounds to 1001, giving 1.001 km.
    const double nearest = std::round(scaled * 1e6) / 1e6;
    return std::round(nearest) / 1000.0;
}

QJsonObject locationEntries(const MatchedPhoto &item)
{
    // Coordinates go in only as a pair. A file without an altitude gets no photoAltitude entry,
    // while a library asset without one gets 0. When the item has a file, its asset isn't
    // consulted, even if the file has no position.
    QJsonObject entries;
    if (item.file) {
        const LVFileSource &file = *item.file;
        if (file.latitude && file.longitude) {
            entries.insert(QStringLiteral("photoLatitude"), *file.latitude);
            entries.insert(QStringLiteral("photoLongitude"), *file.longitude);
            if (file.altitude)
                entries.insert(QStringLiteral("photoAltitude"), *file.altitude);
        }
    } else if (item.asset && item.asset->latitude && item.asset->longitude) {
        entries.insert(QStringLiteral("photoLatitude"), *item.asset->latitude);
        entries.insert(QStringLiteral("photoLongitude"), *item.asset->longitude);
        entries.insert(QStringLiteral("photoAltitude"), item.asset->altitude.value_or(0));
    }
    return entries;
}

QString fileSentAs(const LVFileSource &file, bool original)
{
    const QString path = RawPath::shown(file.path);
    const QString extension = path.section(u'.', -1).toLower();
    // The dot is checked because section gives back the whole text when there is no separator, so
    // a path that is nothing but an extension's letters would otherwise pass as a video.
    const bool video = path.contains(u'.') && LVFileSource::videoExtensions().contains(extension);
    // The condition is "original or video" as a whole, so a video is marked original even when the
    // batch's quality is not.
    return original || video ? QStringLiteral("original") : QStringLiteral("jpeg_2048");
}
} // namespace

QString safeKey(const QString &text)
{
    // The seat check reads ledger keys back with the gate's own rule, so the
    // writer keys by that very rule, character for character.
    return GateKeys::archiveKey(text);
}

std::optional<QString> stamp(const QDateTime &instant, const QTimeZone &zone)
{
    const QDateTime local = instant.toTimeZone(zone);
    // Checked after the conversion, since the zone's shift can carry an instant over a year's end.
    // An invalid instant has year 0 and gives none too. Within the range the stamp has a fixed
    // width: 5 March 2024, 09:07:30 gives 20240305_090730.
    if (local.date().year() < 1 || local.date().year() > 9999)
        return std::nullopt;
    // The C locale writes ASCII digits in the Gregorian calendar.
    return QLocale::c().toString(local, QStringLiteral("yyyyMMdd_HHmmss"));
}

QString entryId(const QString &stamp, const QString &who)
{
    return stamp + u'_' + safeKey(who);
}

QString eventDateText(const ConcertShow &event)
{
    // Comes before the date check, so an all-time event gets this text whatever its date holds.
    if (event.allTime)
        return QStringLiteral("All Time");
    if (!event.date.isValid())
        return {};
    const AppCalendar &calendar = appCalendar();
    QString text = EventText::mediumDate(calendar.day(event.date));
    if (event.endDate && event.endDate->isValid())
        text += QStringLiteral(" – ") + EventText::mediumDate(calendar.day(*event.endDate));
    return text;
}

QJsonObject record(const MatchedPhoto &item, const QString &driveFileId, const QString &fileName,
                   const QString &driveFolderId, bool original, const std::optional<LVAssetDetails> &details)
{
    const ConcertShow &event = item.show;
    // A file is identified by its content hash, so the same bytes give the same assetId under
    // another name or folder. An item with neither file nor asset gets an empty one.
    QJsonObject made{
        {QStringLiteral("driveFileId"), driveFileId},
        {QStringLiteral("driveFolderId"), driveFolderId},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("assetId"), item.file ? QStringLiteral("file:") + item.file->sha256
                                              : item.asset ? item.asset->localIdentifier : QString()},
        {QStringLiteral("mediaType"), item.isVideo ? QStringLiteral("video") : QStringLiteral("photo")},
        {QStringLiteral("dateTaken"), isoUtc(item.dateTaken)},
        {QStringLiteral("eventName"), event.eventName},
        {QStringLiteral("eventVenue"), event.venue},
        {QStringLiteral("eventDate"), eventDateText(event)},
        {QStringLiteral("eventLatitude"), event.latitude},
        {QStringLiteral("eventLongitude"), event.longitude},
        {QStringLiteral("eventRadiusKm"), event.radiusKm},
    };
    const bool noDistance = item.partial && (item.partialReason == kNoGps || item.partialReason == u"outside_area");
    // A default QJsonValue is null, so the key stays in the record and tells "no usable distance"
    // apart from a distance of 0.
    made.insert(QStringLiteral("distanceFromVenueKm"), noDistance ? QJsonValue() : QJsonValue(roundedKm(item.distanceKm)));
    const QJsonObject location = locationEntries(item);
    for (auto it = location.begin(); it != location.end(); ++it)
        made.insert(it.key(), it.value());
    // A full match gives "exif" and a partial one without GPS "contributor_attested"; a partial
    // match for any other reason falls to the last text.
    made.insert(QStringLiteral("locationSource"), !item.partial                 ? QStringLiteral("exif")
                                                  : item.partialReason == kNoGps ? QStringLiteral("contributor_attested")
                                                                                  : QStringLiteral("exif_outside_area"));
    if (item.partial) {
        made.insert(QStringLiteral("partialMatch"), true);
        made.insert(QStringLiteral("partialReason"), item.partialReason);
        made.insert(QStringLiteral("approvalStatus"), QStringLiteral("pending"));
    }
    if (item.isVideo)
        made.insert(QStringLiteral("durationSeconds"),
                    item.file ? item.file->duration : item.asset ? item.asset->duration : 0.0);
    if (item.file) {
        // A file's size goes in only when both sides are known, whereas an asset's is written as
        // it stands.
        if (item.file->pixelWidth && item.file->pixelHeight) {
            made.insert(QStringLiteral("pixelWidth"), *item.file->pixelWidth);
            made.insert(QStringLiteral("pixelHeight"), *item.file->pixelHeight);
        }
    } else if (item.asset) {
        made.insert(QStringLiteral("pixelWidth"), item.asset->pixelWidth);
        made.insert(QStringLiteral("pixelHeight"), item.asset->pixelHeight);
    }
    const QJsonObject source = item.file ? item.file->uploadMetadata(fileSentAs(*item.file, original))
                                         : LVAssetDetails::uploadMetadata(details);
    // Inserted last, and insert replaces an existing value, so a source entry wins over an earlier
    // entry of the same name.
    for (auto it = source.begin(); it != source.end(); ++it)
        made.insert(it.key(), it.value());
    return made;
}

std::optional<QJsonObject> partialMatchSummary(const QJsonArray &records, const QString &selectedBy,
                                               const QDateTime &now)
{
    int files = 0;
    int noLocation = 0;
    for (const QJsonValue &entry : records) {
        // A record of a full match lacks this key; the lookup then gives an undefined value, which
        // fails isBool, and the record is passed over.
        const QJsonValue partial = entry[QStringLiteral("partialMatch")];
        if (!partial.isBool() || !partial.toBool())
            continue;
        ++files;
        if (entry[QStringLiteral("partialReason")].toString() == kNoGps)
            ++noLocation;
    }
    // None rather than zero counts, so that batchManifest leaves its approval entries out
    // altogether.
    if (files == 0)
        return std::nullopt;
    // outsideArea is the remainder: of 5 partial files with 2 lacking a location it is 3, so a
    // partial file with any other reason is counted there.
    return QJsonObject{
        {QStringLiteral("files"), files},
        {QStringLiteral("noLocation"), noLocation},
        {QStringLiteral("outsideArea"), files - noLocation},
        {QStringLiteral("selectedBy"), selectedBy},
        {QStringLiteral("selectedAt"), isoUtc(now)},
    };
}

QJsonObject batchManifest(const QJsonArray &records, const ConcertShow &event, const Batch &batch,
                          const QDateTime &now)
{
    QJsonObject manifest{
        {QStringLiteral("loomvaleVersion"), QStringLiteral("12")},
        {QStringLiteral("uploadedAt"), isoUtc(now)},
        {QStringLiteral("uploaderEmail"), batch.uploaderEmail},
        {QStringLiteral("uploaderUid"), batch.uploaderUid},
        {QStringLiteral("quality"), batch.original ? QStringLiteral("original") : QStringLiteral("high")},
        {QStringLiteral("destination"), batch.destination},
        {QStringLiteral("archiveKey"), batch.archiveKey},
        {QStringLiteral("eventName"), event.eventName},
        {QStringLiteral("eventVenue"), event.venue},
        {QStringLiteral("eventDate"), eventDateText(event)},
        {QStringLiteral("eventId"), event.id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("totalFiles"), records.size()},
        {QStringLiteral("platform"), QStringLiteral("mac")},
        {QStringLiteral("files"), records},
    };
    // Both entries appear together or not at all. The summary gets the same instant as the
    // manifest, so selectedAt equals uploadedAt.
    if (const auto summary = partialMatchSummary(records, batch.uploaderEmail, now)) {
        manifest.insert(QStringLiteral("pendingApproval"), true);
        manifest.insert(QStringLiteral("partialMatches"), *summary);
    }
    return manifest;
}

} // namespace UploadManifest
