#pragma once

#include <QByteArrayView>
#include <QString>
#include <QUrl>

// How a request is named in a log line: method, host and path, as in
// "GET www.googleapis.com/drive/v3/files/…". The query and fragment never
// appear (they carry credentials, upload sessions and search text), and a
// path segment is shown only when it reads as one of the services' own words
// (letters with at most one "_", a version number at the end, ".json");
// anything else, such as a user id, an invite code, a file id or a key made
// from an e-mail address, shows as "…".
QString requestLogText(QByteArrayView method, const QUrl &url);
