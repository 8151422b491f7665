/*
 * Picks the quit question from two flags and returns it as plain text, leaving the asking to the
 * caller. With neither flag set the result is empty, meaning the window can close unasked.
 */
#include "app/quit_wording.h"

std::optional<QuitWording> quitWording(bool uploading, bool searching)
{
    const QString uploadStops =
        QStringLiteral("Quitting stops the upload. Everything that has already arrived is kept and recorded, so "
                       "sending again sends only the rest.");
    const QString searchStops = QStringLiteral("Quitting stops the search; its results aren't kept.");
    QuitWording wording;
    wording.title = QStringLiteral("Quit Loomvale?");
    // Tested before the single cases, which would otherwise catch it and mention only one of the
    // two jobs.
    if (uploading && searching) {
        wording.text = QStringLiteral("An upload and a search are still running.");
        wording.detail = uploadStops + u' ' + searchStops;
    } else if (uploading) {
        wording.text = QStringLiteral("An upload is still running.");
        wording.detail = uploadStops;
    } else if (searching) {
        wording.text = QStringLiteral("A search is still running.");
        wording.detail = searchStops;
    } else {
        return std::nullopt;
    }
    return wording;
}
