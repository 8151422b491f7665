#pragma once

#include "account/notification_ledger.h"
#include "gates/lv_block_list.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "support/dev_cloud.h"
#include "support/test_account_session.h"

// Another user on a computer of their own: a signed-in session and inbox
// service that talk to the stand-in over real HTTP, as that user's program
// would, while the road drives the window of this one.
struct UserElsewhere {
    UserElsewhere(DevCloud &cloud, Clock &clock, const QString &uid, const QString &email)
        : database(http, cloud.databaseUrl())
        , ledger(database, session, blocks, clock)
    {
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        session.signIn(uid, email, cloud.mintToken(uid, email));
    }

    HttpClient http;
    DatabaseClient database;
    TestAccountSession session;
    LVBlockList blocks;
    NotificationLedger ledger;
};
