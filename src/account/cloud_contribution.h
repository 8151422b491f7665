#pragma once

#include "model/archive.h"
#include "model/contribution_record.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One event's upload tally inside a contribution. This program never makes
// one; tallies read from the cloud are carried back unchanged.
struct UploadSummary {
    QString eventName;
    QString eventVenue;
    qint64 itemCount = 0;
    QString lastUploadAt;

    static std::optional<UploadSummary> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    friend bool operator==(const UploadSummary &, const UploadSummary &) = default;
};

// A joined archive as the user's cloud record keeps it: what another computer
// needs to list it again. Read as a whole: one unreadable event or tally
// fails the entry.
struct CloudContribution {
    ContributionRecord record;
    QString joinedAt; // when the entry was built, ISO 8601 UTC
    QList<UploadSummary> uploadSummaries;

    static std::optional<CloudContribution> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    static CloudContribution fromArchive(const Archive &archive, const QString &joinedAt);
};
