#include "model/invite_record_store.h"

#include "model/model_log.h"
#include "platform/user_facing_error.h"

QCoro::Task<InviteLookup> lookUpInvite(InviteRecordStore &store, QString code)
{
    try {
        ArchiveInvite invite = co_await store.lookupInvite(std::move(code));
        co_return InviteLookup{std::move(invite), {}};
    } catch (const std::exception &error) {
        qCInfo(lcModel) << "an invite record was not read:" << error.what();
        co_return InviteLookup{std::nullopt, userFacingText(error)};
    }
}
