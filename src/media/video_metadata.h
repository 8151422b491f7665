#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the video readers find in a container, before any capture rule is
// applied: the asset-level metadata items in file order, the container's own
// creation date and the duration.
struct VideoMetadata {
    struct Item {
        QString identifier;                 // "<keyspace>/<key>", as below
        std::optional<QString> stringValue; // none when the value is not text
    };

    static inline const QString creationDateId = QStringLiteral("mdta/com.apple.quicktime.creationdate");
    static inline const QString locationISO6709Id = QStringLiteral("mdta/com.apple.quicktime.location.ISO6709");
    // The container-neutral location (QuickTime user data "©xyz", a 3GPP
    // "loci" box, a "location" tag), as ISO 6709 text.
    static inline const QString commonLocationId = QStringLiteral("common/location");
    // The container-neutral creation date (QuickTime user data or iTunes
    // "©day", a "date" tag): text, read like the creation-date item.
    static inline const QString commonCreationDateId = QStringLiteral("common/creationDate");

    QList<Item> items;
    std::optional<QDateTime> containerCreationDate; // UTC, as the container stores it
    std::optional<double> durationSeconds;          // may be non-finite
};
