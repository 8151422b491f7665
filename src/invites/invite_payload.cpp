#include "invites/invite_payload.h"

#include "model/event_payload_keys.h"
#include "model/json_fields.h"

#include <algorithm>

using JsonFields::readOptional;
using JsonFields::readRequired;
using JsonFields::writeOptional;

namespace {
const QLatin1String kCode("code");
const QLatin1String kArchiveName("archiveName");
const QLatin1String kOwnerEmail("ownerEmail");
const QLatin1String kDriveFolderId("driveFolderId");
const QLatin1String kContributorPermission("contributorPermission");
const QLatin1String kFestivalName("festivalName");
const QLatin1String kCreatedAt("createdAt");
const QLatin1String kCategory("category");
const QLatin1String kStatus("status");
const QLatin1String kRetiredAt("retiredAt");
const QLatin1String kSubmissionsPaused("submissionsPaused");
const QLatin1String kProvisioned("provisioned");
const QLatin1String kManagers("managers");
const QLatin1String kPrivateUploads("privateUploads");
const QLatin1String kThankYouMessage("thankYouMessage");
const QLatin1String kGalleryEnabled("galleryEnabled");

// The list's elements in position order. An object form must be keyed by
// non-negative whole numbers.
std::optional<QList<QJsonValue>> eventElements(const QJsonValue &value)
{
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return QList<QJsonValue>(array.begin(), array.end());
    }
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    QList<std::pair<qulonglong, QJsonValue>> keyed;
    keyed.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool isNumber = false;
        const qulonglong position = it.key().toULongLong(&isNumber);
        if (!isNumber || it.key().startsWith(u'+'))
            return std::nullopt;
        keyed.append({position, it.value()});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QJsonValue> elements;
    elements.reserve(keyed.size());
    for (const auto &entry : keyed)
        elements.append(entry.second);
    return elements;
}

std::optional<QList<EventPayload>> readEvents(const QJsonValue &value)
{
    // The database keeps no empty lists: a record written with no events comes
    // back without the key, and must still read.
    if (value.isUndefined() || value.isNull())
        return QList<EventPayload>{};
    const std::optional<QList<QJsonValue>> elements = eventElements(value);
    if (!elements)
        return std::nullopt;
    QList<EventPayload> events;
    events.reserve(elements->size());
    for (const QJsonValue &element : *elements) {
        if (element.isNull())
            continue;
        std::optional<EventPayload> event =
            element.isObject() ? EventPayload::fromJson(element.toObject()) : std::nullopt;
        if (!event)
            return std::nullopt;
        events.append(std::move(*event));
    }
    return events;
}

bool readManagers(const QJsonObject &object, std::optional<QMap<QString, QString>> &out)
{
    const QJsonValue value = object.value(kManagers);
    out.reset();
    if (JsonFields::isAbsent(value))
        return true;
    if (!value.isObject())
        return false;
    QMap<QString, QString> managers;
    const QJsonObject map = value.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().isString())
            return false;
        managers.insert(it.key(), it.value().toString());
    }
    out = std::move(managers);
    return true;
}
} // namespace

std::optional<InvitePayload> InvitePayload::fromJson(const QJsonObject &object)
{
    InvitePayload record;
    const bool ok = readRequired(object, kCode, record.code) && readRequired(object, kArchiveName, record.archiveName)
        && readRequired(object, kOwnerEmail, record.ownerEmail)
        && readRequired(object, kDriveFolderId, record.driveFolderId)
        && readRequired(object, kContributorPermission, record.contributorPermission)
        && readOptional(object, kFestivalName, record.festivalName)
        && readRequired(object, kCreatedAt, record.createdAt) && readOptional(object, kCategory, record.category)
        && readOptional(object, kStatus, record.status) && readOptional(object, kRetiredAt, record.retiredAt)
        && readOptional(object, kSubmissionsPaused, record.submissionsPaused)
        && readOptional(object, kProvisioned, record.provisioned) && readManagers(object, record.managers)
        && readOptional(object, kPrivateUploads, record.privateUploads)
        && readOptional(object, kThankYouMessage, record.thankYouMessage)
        && readOptional(object, kGalleryEnabled, record.galleryEnabled);
    if (!ok)
        return std::nullopt;
    std::optional<QList<EventPayload>> events = readEvents(object.value(InviteRecordKey::events));
    if (!events)
        return std::nullopt;
    record.events = std::move(*events);
    return record;
}

QJsonObject InvitePayload::toJson() const
{
    QJsonArray eventArray;
    for (const EventPayload &event : events)
        eventArray.append(event.toJson());
    QJsonObject object{
        {kCode, code},
        {kArchiveName, archiveName},
        {kOwnerEmail, ownerEmail},
        {kDriveFolderId, driveFolderId},
        {kContributorPermission, contributorPermission},
        {kCreatedAt, createdAt},
        {InviteRecordKey::events, eventArray},
    };
    writeOptional(object, kFestivalName, festivalName);
    writeOptional(object, kCategory, category);
    writeOptional(object, kStatus, status);
    writeOptional(object, kRetiredAt, retiredAt);
    writeOptional(object, kSubmissionsPaused, submissionsPaused);
    writeOptional(object, kProvisioned, provisioned);
    writeOptional(object, kPrivateUploads, privateUploads);
    writeOptional(object, kThankYouMessage, thankYouMessage);
    writeOptional(object, kGalleryEnabled, galleryEnabled);
    return object;
}

ArchiveInvite InvitePayload::asArchiveInvite() const
{
    ArchiveInvite invite;
    invite.code = code;
    invite.archiveName = archiveName;
    invite.ownerEmail = ownerEmail;
    invite.driveFolderId = driveFolderId;
    invite.contributorPermission = contributorPermission == contributorPermissionText(ContributorPermission::canAddEvents)
        ? ContributorPermission::canAddEvents
        : ContributorPermission::uploadOnly;
    invite.festivalName = festivalName;
    invite.archiveEvents.reserve(events.size());
    for (const EventPayload &event : events)
        invite.archiveEvents.append(event.asArchiveEvent());
    invite.category = category;
    invite.status = status;
    invite.submissionsPaused = submissionsPaused;
    invite.provisioned = provisioned;
    invite.privateUploads = privateUploads;
    invite.thankYouMessage = thankYouMessage;
    return invite;
}
