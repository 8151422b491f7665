#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// What a report names: an archive, a person or a photo, with the fields the
// backend gets as the report's "target". Built fresh for each report, so
// every sheet starts empty.
struct LVReportTarget {
    enum class Kind { archive, person, photo };

    QUuid id;
    Kind kind = Kind::archive;
    QHash<QString, QString> fields;

    // An archive by its invite code and name; an empty one is left out.
    static LVReportTarget archive(const QString &code, const QString &name);
    static LVReportTarget person(const QString &uid, const QString &username);
    static LVReportTarget photo();

    static QString rawValue(Kind kind);
    // Exactly "archive", "person" or "photo"; anything else is no kind.
    static std::optional<Kind> kindFromRaw(const QString &raw);

    // The "reportContent" payload: the kind, the reason and the note as given
    // (not trimmed), and the target's fields.
    QJsonObject report(const QString &reason, const QString &note) const;
};
