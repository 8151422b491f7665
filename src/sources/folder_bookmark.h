#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How a chosen folder is found again in later runs: its path plus the device
// and inode it had when it was chosen. Resolving it never needs the folder to
// be there; a folder at the same path with another identity (replaced, or a
// drive mounted afresh) resolves as stale and gets a new bookmark.
struct FolderBookmark {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;

    // None when the path is not a folder that can be looked at.
    static std::optional<FolderBookmark> make(const QString &path);
    static std::optional<FolderBookmark> fromData(const QByteArray &data);
    QByteArray toData() const;

    struct Resolution {
        QString path;
        bool stale = false;
    };
    // None when the data is not a bookmark.
    static std::optional<Resolution> resolve(const QByteArray &data);
};
