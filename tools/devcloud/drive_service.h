#pragma once

#include <QString>

namespace httplib {
class Server;
}
struct CloudState;
struct UploadSession;

// Drive v3 as the client uses it: listing by query with paging, folder
// creation, copy, multipart upload and resumable sessions (opened here or by
// the upload-pass function). Each account sees only the files of its Drive.
void addDriveRoutes(httplib::Server &server, CloudState &state);

// Opens a resumable session and returns its address; the caller holds the lock.
QString openUploadSession(CloudState &state, UploadSession session);
// Keeps a new or changed file in the data folder, when there is one.
void saveDriveFile(CloudState &state, const QString &fileId);
