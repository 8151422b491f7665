#pragma once

#include "gates/gate_records.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "support/dev_cloud_test.h"

#include <QString>

// The gate's records over the stand-in's database, read and written as the
// user whose token the test sets.
// The administrator the gate tests sign in as.
inline const QString kAdmin = QStringLiteral("ada@loomvale.test");

class GateRecordsTest : public DevCloudTest {
protected:
    void signIn(const QString &uid, const QString &email) { token = cloud->mintToken(uid, email); }
    static Fault dropped(const QString &path)
    {
        Fault fault;
        fault.pathPattern = path;
        fault.action = Fault::Action::Drop;
        return fault;
    }

    QString token;
    HttpClient http;
    DatabaseClient database = [this] {
        DatabaseClient client(http, cloud->databaseUrl());
        client.setAccessTokenProvider([this]() -> QCoro::Task<QString> { co_return QString(token); });
        return client;
    }();
    GateRecords records{database};
};
