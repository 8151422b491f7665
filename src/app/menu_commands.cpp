#include "app/menu_commands.h"

#include <QMetaObject>

namespace {
const QString kSignOut = QStringLiteral("signout");
} // namespace

void MenuCommands::post(const QString &word)
{
    // Checked again on delivery: a word posted just before the consent
    // screen came up doesn't run under it.
    const auto allowed = [this, word] { return !m_signOutOnly || word == kSignOut; };
    if (!allowed())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, word, allowed] {
            if (allowed())
                Q_EMIT command(word);
        },
        Qt::QueuedConnection);
}

void MenuCommands::setSignOutOnly(bool only)
{
    m_signOutOnly = only;
}
