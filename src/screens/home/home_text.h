#pragma once

#include "screens/home/drive_file_counts.h"
#include "screens/home/home_sheets.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What decides the banners of the home pane.
struct HomeBannerState {
    bool isSignedIn = false;
    int ownedCount = 0;
    int joinedCount = 0;
    bool updateAvailable = false;
    bool claimWaiting = false; // an archive set up for the user waits to be claimed
    bool claimOffered = false; // the claim sheet exists
};

struct HomeBanners {
    bool update = false;
    bool claim = false;

    friend bool operator==(const HomeBanners &, const HomeBanners &) = default;
};

// What the side menu shows, from the published state alone.
struct SideMenuState {
    bool isSignedIn = false;
    std::optional<QString> userEmail;
    std::optional<QString> username;
    int friendCount = 0;
    int incomingRequestCount = 0;
    int ownedCount = 0;
    int joinedCount = 0;
    int pendingRequests = 0;
    bool isAdmin = false;
};

struct SideMenuRow {
    enum class Kind { row, divider, header };
    Kind kind = Kind::row;
    QString symbol; // the design's symbol name
    QColor tint;
    QString title;
    std::optional<QString> subtitle;
    QString command;

    friend bool operator==(const SideMenuRow &, const SideMenuRow &) = default;
};

// The home screen's rules: what a command word opens, the side menu's rows,
// and the words and states of its landing, archive rows and toolbar items.
namespace HomeText {

// The sheet a command word opens, compared exactly; nothing for "signout",
// the "archive:" words and words the screen doesn't know. "create" leads a
// signed-out user to the Drive sheet and its sign-in first.
std::optional<HomeSheet> sheetForCommand(const QString &word, bool signedIn);
// The identifier an "archive:<ID>" word names, as written (the canonical
// upper-case form matches; any other form matches no archive).
std::optional<QString> archiveIdOfCommand(const QString &word);
QString archiveIdText(const Archive &archive);

// The side menu's rows between its header and its Sign Out row, top to
// bottom, with the dividers and section headers between the groups.
QList<SideMenuRow> sideMenuRows(const SideMenuState &state);
// The rows whose word leads to a screen; a group left without rows goes with
// its divider and header.
QList<SideMenuRow> reachableSideMenu(const QList<SideMenuRow> &rows,
                                     const std::function<bool(const QString &)> &reaches);
// The system's red of badges and of the Sign Out symbol, and its yellow of
// the archive rows' symbols.

// The sign-in button of the landing.
QString signInLabel(bool invitationPending);
// The landing's typed code as it becomes the pending one: upper case, without
// the spaces and tabs at either end.
QString landingCode(const QString &typed);
// "Continue with Code" runs from ten typed characters, spaces at the ends
// counted; a text of spaces alone is no code at all.
bool continueEnabled(const QString &typed);

// The update banner shows on every page, the landing's too; the claim banner
// only on the full home page (not a contributor's) and only when its sheet
// exists.
HomeBanners homeBanners(const HomeBannerState &state);
inline const QString updateBannerText = QStringLiteral("A new Loomvale build is available — click to update");
// The page the update banner opens: the setting when it is an http(s)
// address or one plain "mailto:" mailbox, else none, and the banner does nothing.
QUrl updatePageLink(const QUrl &setting);
// "Harbour Lights · set up for you by Loomvale"
QString claimSource(const QString &archiveName);
// "and 1 more race", "and 3 more races".
QString moreRaces(qsizetype count);
QString welcome(const QString &name);
QString roleChip(bool owner);
QString eventCount(qsizetype count);
QString contributeLabel(bool owner);

// The archive list: the owned before the joined; the archives card shows the
// first two rows and, from three archives on, "See all N archives →".
inline constexpr qsizetype shownArchiveRows = 2;
bool isContributorOnly(qsizetype owned, qsizetype joined);
QString archivesCount(qsizetype count);
std::optional<QString> seeAllArchives(qsizetype count);
QString contributorTitle(qsizetype joined);

// What a row's Drive file count shows. A count that failed is unknown and
// says so: it never reads as an empty folder.
struct MediaCountText {
    enum class Kind { none, loading, empty, counted, unknown };
    Kind kind = Kind::none;
    std::optional<QString> photos; // "1 photo", "3 photos"
    std::optional<QString> videos;

    friend bool operator==(const MediaCountText &, const MediaCountText &) = default;
};
inline const QString countLoading = QStringLiteral("Loading...");
inline const QString countEmpty = QStringLiteral("No uploads yet");
inline const QString countUnknown = QStringLiteral("Uploads unknown");
MediaCountText mediaCountText(const DriveCount &count);

enum class UploadItem { none, progress, done };
// A running upload shows its ring, a finished one its check until it is
// reset; an idle or failed upload shows nothing.
UploadItem uploadItem(bool uploading, bool complete);
// The ring always shows a short arc, also at 0.
double ringFraction(double progress);
// The unread count on the bell, in full; nothing below 1.
QString badge(int count);

} // namespace HomeText
