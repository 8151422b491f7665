#include "support/test_paths.h"

#include <gtest/gtest.h>

TempDir::TempDir()
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "could not create a temporary folder";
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
