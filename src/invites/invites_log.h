#pragma once

#include <QByteArrayView>
#include <QLoggingCategory>

class DatabaseClient;
class DatabasePath;
struct DatabaseReply;

// The folder's log category, "loomvale.invites". Lines carry method, host and
// path at most (requestLogText), never queries, bodies, codes or places.
inline const QLoggingCategory &lcInvites()
{
    static const QLoggingCategory category("loomvale.invites", QtWarningMsg);
    return category;
}

// Logs a database request whose reply is no success, with its status.
void logIfFailed(const DatabaseClient &database, QByteArrayView method, const DatabasePath &path,
                 const DatabaseReply &reply);
