#include "platform/user_defaults.h"

#include "platform/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// QSettings' INI format treats '/' and '\' in keys as groups; our keys are flat
// names, so keep them intact by escaping those characters.
QString storedKey(const QString &key)
{
    QString escaped = key;
    escaped.replace(u'%', QStringLiteral("%25")).replace(u'/', QStringLiteral("%2F")).replace(u'\\', QStringLiteral("%5C"));
    return escaped;
}

// The program's folder under the XDG config folder ("Loomvale/Loomvale"):
// both levels are the program's own.
QString defaultFilePath()
{
    const QString configBase = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString own = QDir(configBase).relativeFilePath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    PrivateFiles::makeFolder(configBase, own);
    return configBase + u'/' + own + QStringLiteral("/defaults.ini");
}

// QSettings writes the file itself, through a temporary file that takes the
// mode of the file it replaces; so the file is made 0600 before QSettings
// first writes, in a folder only the user may enter.
QString privateFile(const QString &filePath)
{
    const QFileInfo folder(QFileInfo(filePath).absolutePath());
    PrivateFiles::makeFolder(folder.absolutePath(), folder.fileName());
    PrivateFiles::makeFile(filePath);
    return filePath;
}
} // namespace

UserDefaults::UserDefaults()
    : UserDefaults(defaultFilePath())
{
}

UserDefaults::UserDefaults(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(privateFile(filePath), QSettings::IniFormat))
{
}

bool UserDefaults::contains(const QString &key) const
{
    return m_settings->contains(storedKey(key));
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const QVariant value = m_settings->value(storedKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant value = m_settings->value(storedKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

std::optional<double> UserDefaults::number(const QString &key) const
{
    bool ok = false;
    const double value = m_settings->value(storedKey(key)).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<qint64> UserDefaults::integer(const QString &key) const
{
    bool ok = false;
    const qint64 value = m_settings->value(storedKey(key)).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    const QVariant value = m_settings->value(storedKey(key));
    if (!value.isValid())
        return std::nullopt;
    // The INI file keeps Booleans as text.
    const QString text = value.toString();
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    return std::nullopt;
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    m_settings->setValue(storedKey(key), value);
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    m_settings->setValue(storedKey(key), value);
}

void UserDefaults::setNumber(const QString &key, double value)
{
    m_settings->setValue(storedKey(key), value);
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    m_settings->setValue(storedKey(key), value);
}

void UserDefaults::setBoolean(const QString &key, bool value)
{
    m_settings->setValue(storedKey(key), value);
}

void UserDefaults::remove(const QString &key)
{
    m_settings->remove(storedKey(key));
}

void UserDefaults::sync()
{
    m_settings->sync();
}

QString UserDefaults::filePath() const
{
    return m_settings->fileName();
}
