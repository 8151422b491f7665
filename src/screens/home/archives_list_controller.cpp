/*
 * Turns the archive manager's two lists into sections keyed by row id, and passes the sign-in and
 * list signals on as one `changed`. Nothing is cached: `owned` and `joined` build their section
 * from the manager's current list at each call, so a listener to `changed` has to ask for them
 * again.
 */
#include "screens/home/archives_list_controller.h"

#include "google/google_auth_service.h"
#include "kit/keyed_rows.h"
#include "model/archive_manager.h"

namespace {
ArchivesListController::Section sectionOf(const QList<Archive> &archives)
{
    QStringList ids;
    for (const Archive &archive : archives)
        ids << archive.id.toString(QUuid::WithoutBraces);
    // The loop below pairs ids and archives by position, so id i has to stand for archive i.
    // Distinct ids also keep a repeated archive from overwriting the first one's entry in the
    // hash.
    ArchivesListController::Section section{.rowIds = KeyedRows::uniqueIds(ids), .archives = {}};
    for (qsizetype i = 0; i < section.rowIds.size(); ++i)
        section.archives.insert(section.rowIds.at(i), archives.at(i));
    return section;
}
} // namespace

ArchivesListController::ArchivesListController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    connect(&m_services.auth, &GoogleAuthService::isSignedInChanged, this, &ArchivesListController::changed);
    connect(&m_services.archives, &ArchiveManager::myArchivesChanged, this, &ArchivesListController::changed);
    connect(&m_services.archives, &ArchiveManager::joinedArchivesChanged, this, &ArchivesListController::changed);
}

bool ArchivesListController::isSignedIn() const
{
    return m_services.auth.isSignedIn();
}

ArchivesListController::Section ArchivesListController::owned() const
{
    return sectionOf(m_services.archives.myArchives());
}

ArchivesListController::Section ArchivesListController::joined() const
{
    return sectionOf(m_services.archives.joinedArchives());
}

void ArchivesListController::choose(bool ownedSection, const QString &rowId)
{
    // The section is built anew for the press, so an archive that has left the list since its row
    // was drawn isn't found, and nothing is emitted.
    const Section section = ownedSection ? owned() : joined();
    const auto found = section.archives.constFind(rowId);
    if (found != section.archives.cend())
        Q_EMIT archiveChosen(*found);
}
