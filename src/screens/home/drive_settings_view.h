#pragma once

#include "screens/home/drive_settings_controller.h"
#include "screens/home/home_sheets.h"

#include <QHash>
#include <QWidget>

#include <functional>

class FillButton;
class KeyedRowList;
class LVSheetFrame;
class QLabel;

// The "Drive & Archives" sheet: the Google account (signed in with its
// address and "Sign Out", or the sign-in prompt with the last failure), and
// while signed in the archives the user owns and those they joined, each row
// making way for the archive's detail page, then "Create Archive" and "Join
// with Invite Code". It shows its controller's state; the sheets it opens are
// the host's, and a sheet the host doesn't offer has no button (and rows no
// press without the detail page). Signing out leaves the sheet open.
class DriveSettingsView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        GoogleAuthService &auth;
        GoogleDriveService &drive;
        ArchiveManager &archives;
        // The create and join sheets, shown over this one.
        HomeSheetFactories sheets;
        // A row's press closes this sheet, then shows the archive's detail
        // page through this. Unset, rows don't press.
        std::function<void(const Archive &)> showArchive;
    };

    explicit DriveSettingsView(Services services, QWidget *parent = nullptr);

    // Shows the sheet over the parent's window; it deletes itself when closed.
    static LVSheetFrame *present(QWidget *parent, Services services);

    DriveSettingsController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *buildAccountCard();
    QWidget *buildArchiveCard(bool owned);
    QWidget *buildArchiveButtons();
    void showState();
    void openSheet(HomeSheetRequest request);

    HomeSheetFactories m_sheets;
    std::function<void(const Archive &)> m_showArchive;
    DriveSettingsController *m_controller;
    QWidget *m_signedInRow = nullptr;
    QLabel *m_email = nullptr;
    QWidget *m_signedOutPrompt = nullptr;
    QLabel *m_error = nullptr;
    // The archives the rows show, by row id, as of the last showState().
    QHash<QString, Archive> m_ownedById;
    QHash<QString, Archive> m_joinedById;
    QWidget *m_ownedCard = nullptr;
    QLabel *m_ownedEmpty = nullptr;
    KeyedRowList *m_ownedRows = nullptr;
    QWidget *m_joinedCard = nullptr;
    QLabel *m_joinedEmpty = nullptr;
    KeyedRowList *m_joinedRows = nullptr;
    QWidget *m_archiveButtons = nullptr;
};
