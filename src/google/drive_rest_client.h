#pragma once

#include "google/drive_records.h"
#include "platform/http_client.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

// Gives the bearer token for the next Drive request; throws
// `DriveError::notAuthenticated` when there is none.
using DriveTokenSource = std::function<QCoro::Task<QString>()>;

// A folder's direct children: its files (anything not a folder) and the
// identifiers of its sub-folders.
struct DriveFolderListing {
    QList<DriveFileInfo> files;
    QStringList folderIds;
};

// The Drive v3 files interface, acting as the signed-in user: folder look-up,
// creation, listing and file copy. Every request carries the token as a
// bearer credential and goes only to the configured Google APIs address.
// Failures: `DriveError`, or the HTTP layer's `HttpTransportError` unchanged.
class DriveRestClient {
public:
    DriveRestClient(HttpClient &http, const QUrl &googleApisUrl, DriveTokenSource token);

    // The first folder of that name in Drive's order, or nothing: under the
    // parent, or without one at the top of the user's own Drive.
    QCoro::Task<std::optional<QString>> findFolder(QString name, std::optional<QString> parentId);
    QCoro::Task<QString> createFolder(QString name, std::optional<QString> parentId);
    // Every page of the listing, following Drive's page tokens.
    QCoro::Task<DriveFolderListing> listFolder(QString folderId);
    // The copy's identifier. The description is left out when empty.
    // A stop requested on `stop` aborts the copy under way.
    QCoro::Task<QString> copyFile(QString sourceId, QString folderId, QString name, QString description,
                                  std::stop_token stop = {});

    // "<base>/drive/v3/files<suffix>" and "<base>/upload/drive/v3/files<suffix>".
    QUrl filesUrl(const QByteArray &encodedSuffix) const;
    QUrl uploadUrl(const QByteArray &encodedSuffix) const;
    // Sends the request with the bearer token and passes the reply through
    // `checkDriveResponse`.
    QCoro::Task<HttpResponse> send(HttpRequest request);

private:
    QCoro::Task<DriveFileListFull> listPage(QByteArray encodedQuery, std::optional<QString> pageToken);

    HttpClient &m_http;
    QUrl m_googleApisUrl;
    DriveTokenSource m_token;
};
