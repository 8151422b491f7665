#include "support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

TempDir::TempDir()
{
    m_dir.setAutoRemove(false);
    if (!m_dir.isValid())
        ADD_FAILURE() << "could not create a temporary folder";
}

TempDir::~TempDir()
{
    // By the bytes of the names: QDir cannot remove a name that is not UTF-8.
    std::error_code ignored;
    if (m_dir.isValid())
        std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), ignored);
}

QString TempDir::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << name.toStdString();
    return path;
}

IsolatedDefaults::IsolatedDefaults()
    : m_defaults(std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini"))))
{
}

std::unique_ptr<UserDefaults> IsolatedDefaults::reopen()
{
    m_defaults->sync();
    return std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
}
