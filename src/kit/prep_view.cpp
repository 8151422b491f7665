/*
 * Turns a prep entry and a folder's state into the value a view shows; nothing is stored. Both
 * deciders test for a running job first, so progress stays even when the folder is offline.
 */
#include "kit/prep_view.h"

namespace PrepView {

namespace {
bool isRunning(const std::optional<MacSources::Prep> &entry)
{
    return entry && entry->kind == MacSources::Prep::Kind::Running;
}
} // namespace

Show control(const std::optional<MacSources::Prep> &entry, const MacFolderSource &folder)
{
    if (isRunning(entry))
        return Show::Progress;
    if (!folder.connected)
        return Show::Nothing;
    // A connected folder with no readyAt gives GetReady here, but Nothing in status.
    return folder.readyAt ? Show::Ready : Show::GetReady;
}

Show status(const std::optional<MacSources::Prep> &entry, const MacFolderSource &folder)
{
    if (isRunning(entry))
        return Show::Progress;
    return folder.connected && folder.readyAt ? Show::Ready : Show::Nothing;
}

QString progressText(const MacSources::Prep &running, const QLocale &locale)
{
    return QStringLiteral("Getting ready… %1 of %2").arg(locale.toString(running.done), locale.toString(running.total));
}

} // namespace PrepView
