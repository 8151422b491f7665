#pragma once

#include "model/archive.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class ArchiveManager;
class GoogleAuthService;

// The "Archives" sheet's state: the archives the user owns and those they
// joined, as the archive manager holds them on this computer, and whether
// the account is signed in. It reads only local state, so there is nothing
// to load and nothing that can fail; it says `changed` whenever the lists or
// the sign-in change, and `archiveChosen` when a row is pressed.
class ArchivesListController : public QObject {
    Q_OBJECT
public:
    struct Services {
        GoogleAuthService &auth;
        ArchiveManager &archives;
    };

    // One section's rows in the manager's stored order, keyed by archive id;
    // an archive a list names twice keeps a row of its own.
    struct Section {
        QStringList rowIds;
        QHash<QString, Archive> archives; // by row id
    };

    explicit ArchivesListController(Services services, QObject *parent = nullptr);

    bool isSignedIn() const;
    Section owned() const;
    Section joined() const;

    // A row's press: the archive as the manager holds it now.
    void choose(bool ownedSection, const QString &rowId);

Q_SIGNALS:
    void changed();
    void archiveChosen(const Archive &archive);

private:
    Services m_services;
};
