#pragma once

#include "platform/user_defaults.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A temporary folder removed when the test ends, whatever the names in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Writes `bytes` to a file of that name in the folder and gives its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// A user-defaults store of its own for one test, in a temporary folder.
class IsolatedDefaults {
public:
    IsolatedDefaults();
    UserDefaults &defaults() { return *m_defaults; }
    // A fresh store over the same file, as after a restart.
    std::unique_ptr<UserDefaults> reopen();

private:
    TempDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
};
