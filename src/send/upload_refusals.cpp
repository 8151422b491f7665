/*
 * Builds the sentences shown when an archive can't take an upload, each starting with the quoted
 * label from quoted() and going on with the reason and, where there is one, the next step.
 */
#include "send/upload_refusals.h"

#include "platform/counted_text.h"
#include "platform/shown_name.h"

namespace UploadRefusals {

QString quoted(const QString &label)
{
    // An archive's name is its owner's text: isolated, so its direction
    // controls can't reorder the sentence around it.
    return u'"' + shownName(label) + u'"';
}

QString notReady(const UploadManager::Destination &destination)
{
    // The parentheses are needed: + binds tighter than ?:, so without them the joined text would
    // become the condition.
    return quoted(destination.label)
           + (destination.isOwner
                  ? QStringLiteral(" isn't claimed yet. Claim it from the banner on your Home screen, then upload.")
                  : QStringLiteral(" isn't set up for uploads yet. Its owner still needs to finish setting it up."));
}

QString inviteRefused(const UploadManager::Destination &destination, const QString &why)
{
    // The reason is appended as it comes, so it must already be a full sentence with its own
    // punctuation.
    return quoted(destination.label) + QStringLiteral(": ") + why;
}

QString banned(const UploadManager::Destination &destination)
{
    return quoted(destination.label) + QStringLiteral(" isn't accepting your uploads. Contact the archive owner.");
}

QString seatsFull(const UploadManager::Destination &destination, qint64 limit)
{
    return quoted(destination.label) + QStringLiteral(" has reached its ")
           + countedText(limit, QStringLiteral("contributor seat"), QStringLiteral("contributor seats"))
           + QStringLiteral(". Ask the archive owner to request more \u2014 your photos aren't going "
                            "anywhere.");
}

} // namespace UploadRefusals
