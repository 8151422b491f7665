#include "google/drive_records.h"

#include "model/json_fields.h"

using namespace JsonFields;

namespace {
const QLatin1String kId("id");
const QLatin1String kName("name");
const QLatin1String kMimeType("mimeType");
const QLatin1String kFiles("files");
const QLatin1String kNextPageToken("nextPageToken");
} // namespace

std::optional<DriveFile> DriveFile::fromJson(const QJsonObject &object)
{
    DriveFile file;
    if (!readOptional(object, kId, file.id) || !readOptional(object, kName, file.name))
        return std::nullopt;
    return file;
}

QJsonObject DriveFile::toJson() const
{
    QJsonObject object;
    writeOptional(object, kId, id);
    writeOptional(object, kName, name);
    return object;
}

std::optional<DriveFileList> DriveFileList::fromJson(const QJsonObject &object)
{
    std::optional<QList<DriveFile>> files = typedList<DriveFile>(object.value(kFiles));
    if (!files)
        return std::nullopt;
    return DriveFileList{std::move(*files)};
}

QJsonObject DriveFileList::toJson() const
{
    return QJsonObject{{kFiles, listToJson(files)}};
}

std::optional<DriveFileInfo> DriveFileInfo::fromJson(const QJsonObject &object)
{
    DriveFileInfo info;
    if (!readOptional(object, kId, info.id) || !readOptional(object, kName, info.name)
        || !readOptional(object, kMimeType, info.mimeType))
        return std::nullopt;
    return info;
}

QJsonObject DriveFileInfo::toJson() const
{
    QJsonObject object;
    writeOptional(object, kId, id);
    writeOptional(object, kName, name);
    writeOptional(object, kMimeType, mimeType);
    return object;
}

std::optional<DriveFileListFull> DriveFileListFull::fromJson(const QJsonObject &object)
{
    DriveFileListFull list;
    std::optional<QList<DriveFileInfo>> files = typedList<DriveFileInfo>(object.value(kFiles));
    if (!files || !readOptional(object, kNextPageToken, list.nextPageToken))
        return std::nullopt;
    list.files = std::move(*files);
    return list;
}

QJsonObject DriveFileListFull::toJson() const
{
    QJsonObject object{{kFiles, listToJson(files)}};
    writeOptional(object, kNextPageToken, nextPageToken);
    return object;
}
