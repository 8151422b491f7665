#pragma once

#include <QByteArrayView>
#include <QLoggingCategory>

class DatabaseClient;
class DatabasePath;
struct DatabaseReply;

// The folder's log category, "loomvale.invites". Lines carry method, host and
// path at most (requestLogText), never queries, bodies, codes or places.
Q_DECLARE_LOGGING_CATEGORY(lcInvites)

// Logs a database request whose reply is no success, with its status.
void logIfFailed(const DatabaseClient &database, QByteArrayView method, const DatabasePath &path,
                 const DatabaseReply &reply);
