#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The program's key-value settings store: plain keys such as "MyArchives",
// kept in an INI file. Tests give each case its own file.
class UserDefaults {
public:
    // The per-user file under the XDG config folder.
    UserDefaults();
    explicit UserDefaults(const QString &filePath);

    bool contains(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;

    void setData(const QString &key, const QByteArray &value);
    void setString(const QString &key, const QString &value);
    void setNumber(const QString &key, double value);
    void setInteger(const QString &key, qint64 value);
    void setBoolean(const QString &key, bool value);
    void remove(const QString &key);

    // Writes pending changes to disk now (QSettings otherwise writes lazily).
    void sync();
    QString filePath() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
