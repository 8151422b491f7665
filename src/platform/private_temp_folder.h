#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// A fresh folder under the system's temporary folder that only this user may
// enter (mode 0700, made by mkdtemp, so never an existing folder someone else
// prepared), named after the running program's process. Files in it get
// random names and are created exclusively; the folder and whatever is left
// in it go when this object goes, and the folders of programs that were
// killed go at the next start.
class PrivateTempFolder {
public:
    // Null when the folder cannot be made.
    static std::unique_ptr<PrivateTempFolder> create();
    // Removes the folders made by this user's earlier programs whose process
    // is gone; a running program's folder is left alone.
    static void removeLeftovers();
    // The name a folder of the process `pid` starts with.
    static QString namePrefix(qint64 pid);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder &) = delete;
    PrivateTempFolder &operator=(const PrivateTempFolder &) = delete;

    QString path() const { return m_path; }

    // A new file named by a fresh UUID and `suffix` (".jpg"), open for
    // writing with mode 0600; null when it cannot be created.
    std::unique_ptr<QFile> createFile(const QString &suffix) const;
    // A new symbolic link to `target` (a path as the file system spells it),
    // named by a fresh UUID and `suffix`; its path, or none when it cannot be
    // made.
    std::optional<QString> createLink(const QByteArray &target, const QString &suffix) const;

private:
    explicit PrivateTempFolder(QString path);
    QString m_path;
};
