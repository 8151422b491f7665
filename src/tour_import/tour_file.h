#pragma once

#include "tour_import/tour_import_row.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A tour file's bytes turned into shows: the text decoded, the reader chosen
// by the file's name and content, and the sizes kept within bounds. Pure;
// safe on any thread.
namespace TourFile {

inline const QString unreadableText =
    QStringLiteral("Couldn't read that file. Make sure it's a .csv or .ics file.");

struct Reading {
    QList<TourImportRow> rows;    // in file order
    std::optional<QString> error; // the file is refused; no rows
    QStringList problems;         // the lines or events that couldn't be read
    bool isCalendar = false;
};

// UTF-8, or ISO Latin-1 when the bytes are not UTF-8; a byte-order mark at
// the start is dropped either way.
QString decodeText(const QByteArray &bytes);
// A calendar by its extension ("ics" in any case) or by its content.
bool isCalendar(const QString &fileName, const QString &text);
Reading read(const QByteArray &bytes, const QString &fileName);

} // namespace TourFile
