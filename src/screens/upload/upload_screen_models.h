#pragma once

#include "google/upload_records.h"
#include "screens/upload/completion_text.h"
#include "screens/upload/upload_form_text.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the upload screen's controller publishes and its widgets show.

// The form: the header, where the items go, skipping what was sent before,
// the quality, and the footer's start button and lines.
struct UploadFormModel {
    struct Destination {
        QUuid id; // null for the own Drive
        QString title;
        QString subtitle;
        bool on = false;
        friend bool operator==(const Destination &, const Destination &) = default;
    };
    enum class DestinationsKind {
        choices, // the own Drive and every archive, each tickable
        locked,  // the destinations the screen was opened for, shown, not tickable
    };

    int selectedCount = 0;
    QString signedInAs;
    DestinationsKind kind = DestinationsKind::choices;
    bool multiRace = false;
    QList<Destination> destinations; // choices: the own Drive first
    bool noArchives = false;
    std::optional<QString> alreadyUploadedLine;
    bool skipDuplicates = true;
    QString skipDetail;
    UploadQuality quality = UploadQuality::high;
    bool canUseOriginal = false;
    // The rest is shown in the screen's footer.
    UploadFormText::StartButton startButton;
    std::optional<UploadFormText::StatusLine> status;
    std::optional<QString> error;
    std::optional<QString> failure;
};

// The completion panel once an upload is complete.
struct UploadCompletionModel {
    QString heading;
    QString uploadedLine; // "3 photos and 2 videos uploaded"
    std::optional<QString> unreadableLine; // "1 couldn't be read: cut.heic"
    std::optional<QString> skippedLine;
    std::optional<QString> identicalLine; // "2 files left out as identical"
    std::optional<QString> stillWaiting;
    QStringList destinationLabels;
    QList<CompletionText::DriveLink> links;
    friend bool operator==(const UploadCompletionModel &, const UploadCompletionModel &) = default;
};
