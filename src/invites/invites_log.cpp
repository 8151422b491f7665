#include "invites/invites_log.h"

#include "platform/database_client.h"
#include "platform/request_log_text.h"

void logIfFailed(const DatabaseClient &database, QByteArrayView method, const DatabasePath &path,
                 const DatabaseReply &reply)
{
    if (!reply.isSuccess())
        qCInfo(lcInvites).noquote() << requestLogText(method, database.urlFor(path)) << "failed:" << reply.status;
}
