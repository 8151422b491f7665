#pragma once

#include <QByteArray>
#include <QString>

// The text rules of Drive queries and addresses.
namespace DriveQuery {
// The value with a backslash put before each backslash and single quote, so it
// can stand between single quotes in a query.
QString escaped(const QString &value);
// The query as it goes into the address after "q=": everything but ASCII
// letters, digits and "-._~" percent-encoded as UTF-8. Letters of other
// scripts are encoded here too; Qt would encode them on the wire anyway.
QByteArray encoded(const QString &query);
// Drive identifiers are made of ASCII letters, digits, "-" and "_"; one that
// isn't is never spliced into a path or a link.
bool isDriveId(const QString &id);
} // namespace DriveQuery
