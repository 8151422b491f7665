#pragma once

#include "google/drive_error.h"
#include "google/google_drive_service.h"
#include "google_auth_fixture.h"
#include "platform/function_client.h"
#include "platform/ui_application.h"
#include "support/json_text.h"

#include <QFile>

// The stand-in's records for uploads into "Open Air", Olga's archive, whose
// owner has connected Drive.
inline const char *kOpenAirTree = R"({
  "invites": {
    "TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
                       "driveFolderId": "folderOpen1", "events": []}
  },
  "backend": {"owners": {"olga_loomvale_test": {"drive": true, "photos": false, "uid": "o1"}}}
})";

// The Drive service over the stand-in's Drive and functions, with Alice signed
// in through the browser player (Drive scope). Files a test uploads are
// written into its own temporary folder.
class DriveFixture : public GoogleAuthFixture {
protected:
    void SetUp() override
    {
        GoogleAuthFixture::SetUp();
        config.uploadSessionOrigin = cloud->baseUrl();
        functions = std::make_unique<FunctionClient>(http, config.functionsUrl);
        functions->setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await auth->validAccessToken()).value_or(QString());
        });
        drive = std::make_unique<GoogleDriveService>(http, *functions, UIApplication::shared(), config);
        drive->setAuthService(auth.get());
        ASSERT_TRUE(signIn());
    }

    // A file of `size` bytes whose content differs at every position.
    QString writeFile(const QString &name, qint64 size)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 written = 0; written < size;) {
            for (qsizetype i = 0; i < block.size(); ++i)
                block[i] = char((written + i) * 131 + ((written + i) >> 12));
            const qint64 part = std::min<qint64>(block.size(), size - written);
            file.write(block.constData(), part);
            written += part;
        }
        return path;
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What the stand-in logged for requests on a path, oldest first; a path
    // ending in "*" matches its start.
    static QJsonArray requestsOn(const QString &method, const QString &path)
    {
        QJsonArray matching;
        const bool prefix = path.endsWith(u'*');
        const QString stem = prefix ? path.chopped(1) : path;
        for (const QJsonValue &entry : cloud->requests()) {
            const QString logged = entry[QStringLiteral("path")].toString();
            if (entry[QStringLiteral("method")].toString() == method && (prefix ? logged.startsWith(stem) : logged == stem))
                matching.append(entry);
        }
        return matching;
    }

    static QStringList contentRanges()
    {
        QStringList ranges;
        for (const QJsonValue &entry : requestsOn(QStringLiteral("PUT"), QStringLiteral("/upload/drive/v3/files")))
            ranges.append(entry[QStringLiteral("headers")][QStringLiteral("Content-Range")].toString());
        return ranges;
    }

    // A bound for transfers of tens of megabytes, generous for the sanitizer
    // and valgrind runs; only a hang reaches it.
    static constexpr std::chrono::minutes kLongTransfer{3};

    // The error a task ends with; fails the test when it succeeds.
    template <typename Error, typename T>
    static Error failureOf(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        try {
            runTask(std::move(task), timeout);
        } catch (const Error &error) {
            return error;
        }
        ADD_FAILURE() << "the task did not fail as expected";
        throw std::runtime_error("no failure");
    }

    std::unique_ptr<FunctionClient> functions;
    std::unique_ptr<GoogleDriveService> drive;
    TempDir files;
};
