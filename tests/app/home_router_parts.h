#pragma once

#include "app/app_root.h"
#include "app/sheet_router.h"
#include "screens/home/home_controller.h"

#include <memory>

// The root's services for a home controller of a test's own, whose sheets
// the test's sheet router offers (the router is made after the controller).
inline HomeServices homeServicesOf(LVAppRoot &r, UserDefaults &defaults, const std::unique_ptr<SheetRouter> &router,
                                   PhoneSetup *phone = nullptr)
{
    return HomeServices{
        .auth = r.auth(),
        .drive = r.drive(),
        .archives = r.archives(),
        .history = r.uploadHistory(),
        .account = r.account(),
        .lifecycle = r.lifecycle(),
        .usernames = r.usernames(),
        .friends = r.friends(),
        .ledger = r.ledger(),
        .uploads = r.uploads(),
        .telemetry = r.telemetry(),
        .invites = r.inviteListing(),
        .inviteRecords = r.invites(),
        .betaGate = r.betaGate(),
        .defaults = defaults,
        .adminEmails = {},
        .sheets = {.exists = [&router](HomeSheet sheet) { return router->offers(sheet); },
                   .reaches = [&router](const QString &word) { return router->reaches(word); }},
        .detail = r.archiveDetailServices(),
        .phone = phone,
    };
}

// A sheet router over the root's services and that home controller, opening
// the test's sheets.
inline std::unique_ptr<SheetRouter> sheetRouterOf(LVAppRoot &r, HomeController &home, HomeSheetFactories sheets)
{
    return std::make_unique<SheetRouter>(SheetRouter::Services{.auth = r.auth(),
                                                               .terms = r.termsGate(),
                                                               .usernames = r.usernames(),
                                                               .archives = r.archives(),
                                                               .home = home},
                                         std::move(sheets));
}
