#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The parts of Drive's file replies the program reads. An absent key is no
// value; "files" is required, and a value of the wrong type fails the record.
inline const QString kDriveFolderMimeType = QStringLiteral("application/vnd.google-apps.folder");

struct DriveFile {
    std::optional<QString> id;
    std::optional<QString> name;

    static std::optional<DriveFile> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

struct DriveFileList {
    QList<DriveFile> files;

    static std::optional<DriveFileList> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

struct DriveFileInfo {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> mimeType;

    bool isFolder() const { return mimeType == kDriveFolderMimeType; }
    static std::optional<DriveFileInfo> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

// One page of a folder listing; `nextPageToken` is present while more follow.
struct DriveFileListFull {
    QList<DriveFileInfo> files;
    std::optional<QString> nextPageToken;

    static std::optional<DriveFileListFull> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};
