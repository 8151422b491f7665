#pragma once

#include "model/archive.h"
#include "model/multi_race_plan.h"
#include "screens/home/join_link.h"

#include <functional>
#include <map>
#include <optional>

#include <QString>

class LVSheetFrame;
class QWidget;

// The sheets the home screen opens over the window. The screens behind them
// belong to other folders; the composition root says which exist by giving
// the app's sheet router a factory for each, and an entry whose screen
// doesn't exist is not offered.
enum class HomeSheet {
    Profile,
    Drive,
    Friends,
    Notifications,
    UploadStatus,
    CreateArchive,
    JoinArchive,
    MultiJoin,
    MultiContribute,
    ArchivesList,
    About,
    BetaAdmin,
    ArchiveDetail,
    Contribute,
    UsernameSetup,
    Claim, // for the archive waiting to be claimed (HomeController::claimableInvite)
    InvitePrompt,
};

// What a sheet opens with: the archive of the detail and search sheets, the
// invitation of the join sheets, the user of the username sheet, the joined
// races of the several-races contribution.
struct HomeSheetRequest {
    HomeSheet sheet = HomeSheet::Profile;
    std::optional<Archive> archive;
    std::optional<JoinLink> invitation;
    QString userId;
    std::optional<MultiContributeRequest> races;
};

// Shows the sheet over `parent`'s window and returns its frame, which deletes
// itself when it closes.
using HomeSheetFactory = std::function<LVSheetFrame *(QWidget *parent, const HomeSheetRequest &request)>;
using HomeSheetFactories = std::map<HomeSheet, HomeSheetFactory>;

// What the home pane asks of the window's sheets, which the app's sheet
// router answers: whether a sheet's screen exists, and whether a command
// word leads anywhere now.
struct HomeSheetOffers {
    std::function<bool(HomeSheet sheet)> exists;
    std::function<bool(const QString &word)> reaches;
};
