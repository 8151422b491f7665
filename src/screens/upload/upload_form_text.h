#pragma once

#include "google/upload_records.h"
#include "model/archive.h"

#include <QList>
#include <QString>

#include <optional>

// The upload form's words and its start button's state, worked out from the
// counts the screen keeps. Counts are plain digits and never singular.
namespace UploadFormText {

struct Inputs {
    bool hasDestination = false; // the own Drive or at least one archive chosen
    int selectedCount = 0;       // the chosen items
    int alreadyUploaded = 0;     // chosen items already sent under every key they have
    int toUploadCount = 0;       // chosen items missing somewhere they go
    bool skipDuplicates = true;
};

struct StartButton {
    QString text;      // "Upload 7 Items"
    bool inviting = false; // drawn in full (white, brand-blue text) rather than faded
    bool enabled = false;
    friend bool operator==(const StartButton &, const StartButton &) = default;
};

enum class StatusTone { prompt, done };
struct StatusLine {
    QString text;
    StatusTone tone = StatusTone::prompt;
    friend bool operator==(const StatusLine &, const StatusLine &) = default;
};

// The items the button sends: the new ones while skipping, else every chosen one.
int itemsToSend(const Inputs &inputs);
// Pressable while there is somewhere to send something, no upload runs and
// the credit is not being saved.
StartButton startButton(const Inputs &inputs, bool uploading, bool creditSaving);
// Asks for a destination, or says everything was sent already; else nothing.
std::optional<StatusLine> statusLine(const Inputs &inputs);

QString selectedHeader(int selectedCount);                      // "12 items selected"
QString alreadyUploadedLine(int alreadyUploaded, int selected); // "3 of 12 already uploaded to all …"
QString skipDetail(const Inputs &inputs);                       // "Will upload 9 new items" / "Will re-upload all 12 items"
QString qualityNote(UploadQuality quality, bool canUseOriginal);
QString originalOptionText(bool canUseOriginal);                // "Original" or "Original 🔒"
// "the gallery" when a chosen archive is a wedding, sports or generic one,
// else "the artist's gallery".
QString galleryWords(const QList<Archive> &archives);

inline const QString noDestinationError = QStringLiteral("Please select at least one destination");
inline const QString notSignedInError = QStringLiteral("Not signed in");
// The chosen archives are no longer on this computer, so nothing could be sent.
inline const QString archivesGoneError =
    QStringLiteral("The chosen archive isn't on this computer anymore. Choose another destination.");
// The account changed while the credit was being saved.
inline const QString accountChangedError =
    QStringLiteral("You signed out or switched accounts before the upload began, so nothing was uploaded.");

} // namespace UploadFormText
