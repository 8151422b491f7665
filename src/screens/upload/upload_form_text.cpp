/*
 * Turns the upload form's counts and choices into its wording and its start button's state. The
 * functions keep nothing between calls, so a caller has to ask again after a count, destination or
 * skip choice changes. The button and the status line both judge by itemsToSend, which keeps them
 * in agreement about whether anything is left to send.
 */
#include "screens/upload/upload_form_text.h"

#include "platform/counted_text.h"
#include "screens/upload/credit_card_text.h"

namespace UploadFormText {

int itemsToSend(const Inputs &inputs)
{
    return inputs.skipDuplicates ? inputs.toUploadCount : inputs.selectedCount;
}

StartButton startButton(const Inputs &inputs, bool uploading, bool creditSaving)
{
    const int items = itemsToSend(inputs);
    // With 12 items selected, none of them new and skipping on, items is 0 and the button is
    // neither inviting nor enabled. Turning skipping off makes items 12. A running upload or
    // credit save clears only the enabled flag, so the button keeps its full look meanwhile.
    const bool sendable = inputs.hasDestination && items > 0;
    return StartButton{QStringLiteral("Upload ") + countedText(items, QStringLiteral("Item"), QStringLiteral("Items")),
                       sendable,
                       sendable && !uploading && !creditSaving};
}

std::optional<StatusLine> statusLine(const Inputs &inputs)
{
    // Checked first because the other message speaks of the chosen destinations, which needs at
    // least one.
    if (!inputs.hasDestination)
        return StatusLine{QStringLiteral("Select at least one destination above."), StatusTone::prompt};
    // Nothing to send also describes an empty selection; requiring an already uploaded item keeps
    // the line from appearing then.
    if (itemsToSend(inputs) == 0 && inputs.alreadyUploaded >= 1)
        return StatusLine{QStringLiteral("Everything selected has already been uploaded to all chosen destinations!"),
                          StatusTone::done};
    return std::nullopt;
}

QString selectedHeader(int selectedCount)
{
    return countedText(selectedCount, QStringLiteral("item"), QStringLiteral("items")) + QStringLiteral(" selected");
}

QString alreadyUploadedLine(int alreadyUploaded, int selected)
{
    return QString::number(alreadyUploaded) + QStringLiteral(" of ") + QString::number(selected)
        + QStringLiteral(" already uploaded to all selected destinations");
}

QString skipDetail(const Inputs &inputs)
{
    if (inputs.skipDuplicates)
        return QStringLiteral("Will upload ")
            + countedText(inputs.toUploadCount, QStringLiteral("new item"), QStringLiteral("new items"));
    // A single item gets its own sentence because "all" would read wrongly before it.
    if (inputs.selectedCount == 1)
        return QStringLiteral("Will re-upload the 1 item");
    return QStringLiteral("Will re-upload all ")
        + countedText(inputs.selectedCount, QStringLiteral("item"), QStringLiteral("items"));
}

QString qualityNote(UploadQuality quality, bool canUseOriginal)
{
    if (quality == UploadQuality::original)
        return QStringLiteral("Full-resolution masters — larger files, slower upload.");
    if (canUseOriginal)
        return QStringLiteral("2048px — uploads 3–6x faster, exceeds recap/video needs.");
    return QStringLiteral("2048px — uploads 3–6x faster. Original quality is a Founding-owner feature.");
}

QString originalOptionText(bool canUseOriginal)
{
    return canUseOriginal ? QStringLiteral("Original") : QStringLiteral("Original 🔒");
}

QString galleryWords(const QList<Archive> &archives)
{
    // The words for no category serve as the baseline. The first archive whose words differ
    // decides the result; an empty list keeps the baseline.
    const QString artistGallery = CreditCardText::galleryWords(std::nullopt);
    for (const Archive &archive : archives) {
        if (const QString words = CreditCardText::galleryWords(archive.category); words != artistGallery)
            return words;
    }
    return artistGallery;
}

} // namespace UploadFormText
