#include "app/menu_commands.h"

#include <QMetaObject>

void MenuCommands::post(const QString &word)
{
    QMetaObject::invokeMethod(this, [this, word] { Q_EMIT command(word); }, Qt::QueuedConnection);
}
