#pragma once

#include "screens/create/create_archive_services.h"
#include "screens/home/home_sheets.h"
#include "screens/home/join_link.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ArchiveManager;
class GoogleAuthService;
class HomeController;
class LVSheetFrame;
class TermsGate;
class UsernameService;

// The window's sheets: which exist, the command words that open them, one
// sheet at a time, and what waits for the window to be free. Join links, and
// the sheets the program raises by itself (the username, the join step, the
// invite prompt), wait until the stored session is restored, the terms check
// has settled without the consent screen, and no sheet is open; then a
// signed-in user is asked to join, a signed-out one sees the invitation on
// the home page.
//
// It also carries the hand-offs from one sheet to the next, each once the
// first has closed: the join sheet's "Scan My Photos Now" to the archive's
// search, the several-races join to the one search of its races, the invite
// prompt to the join sheet, a row of the Archives or Drive sheet to the
// archive's page, and the sign-out after the profile's deletion. The create
// sheet that opens over another sheet (a tag's answer, the editor's group
// archive) is made here too.
class SheetRouter : public QObject {
    Q_OBJECT
public:
    // The create sheet over the parent's window, with what it starts from.
    using CreateArchiveSheet = std::function<LVSheetFrame *(QWidget *parent, CreateArchiveInputs inputs)>;

    struct Services {
        GoogleAuthService &auth;
        TermsGate &terms; // nothing raised opens while its consent screen is up or its check runs
        UsernameService &usernames;
        ArchiveManager &archives;
        HomeController &home; // the home page: the pending invitation, the archive shown, sign-out
        CreateArchiveSheet createArchive;
    };

    SheetRouter(Services services, HomeSheetFactories sheets, QObject *parent = nullptr);

    // The widget the sheets open over; none (a test without a window): a
    // request is only announced, and stays open until `closed`.
    void setHost(QWidget *host) { m_host = host; }

    // Whether the sheet's screen exists.
    bool offers(HomeSheet sheet) const { return m_sheets.contains(sheet); }
    // Whether the word leads anywhere now: "signout" always, any other word
    // only when the screen it opens exists.
    bool reaches(const QString &word) const;
    // Runs the word: opens its sheet, shows an archive's page, or signs out;
    // an unknown word, or one whose screen doesn't exist, does nothing.
    void run(const QString &word);
    // Opens the sheet unless one is open already or its screen doesn't exist.
    bool open(HomeSheetRequest request);
    // The sheet that is open, if any.
    std::optional<HomeSheet> openSheet() const { return m_openSheet; }
    // The sheet opened for `sheetRequested` has closed.
    void closed(HomeSheet sheet);

    // A link handed to the program; refused unless it is a join link.
    void openLink(const QString &text);
    // A join link waits for the window to be free.
    bool linkWaiting() const { return m_waitingLink.has_value(); }
    // A sheet the program raises by itself, due once nothing covers the window.
    void raiseWhenFree(HomeSheet sheet);

    // The join sheet's "Scan My Photos Now": the archive's search, once the
    // join sheet has gone.
    void scanJoined(const Archive &archive);
    // The races just joined from one link: one search for all of them, once
    // the window is free (a sheet that came up meanwhile delays it, never drops it).
    void scanJoinedRaces(const QList<QUuid> &archiveIds, int skippedCount);
    // Runs the word once the open sheet has gone.
    void runOnceClosed(const QString &word);
    // Shows the archive's page once the open sheet has gone.
    void showArchiveOnceClosed(const Archive &archive);
    // The create sheet over another sheet, which stays open behind it.
    LVSheetFrame *createArchiveOver(QWidget *over, CreateArchiveInputs inputs);

Q_SIGNALS:
    void sheetRequested(const HomeSheetRequest &request);

private:
    void present(const HomeSheetRequest &request);
    // True while a link or a raised sheet must wait.
    bool covered() const;
    void deliverWaiting();
    // What a closed sheet hands on runs on the next turn, after the sheet has gone.
    void afterClose(std::function<void()> next);
    void followSignIn();

    Services m_services;
    HomeSheetFactories m_sheets;
    QPointer<QWidget> m_host;
    std::optional<HomeSheet> m_openSheet;
    std::optional<JoinLink> m_waitingLink;
    // Sheets the program raised, in the order they were raised.
    QList<HomeSheet> m_dueSheets;
    std::optional<MultiContributeRequest> m_waitingRaces; // joined, waiting for the window to be free
    std::optional<QString> m_signedInUser; // whom the raised sheets were for; nobody while signed out
    QList<std::function<void()>> m_onClose; // the hand-offs waiting for the open sheet to close
};
