// Gallery pages of the profile sheet: a user with a username and a saved
// number at the usual sheet size, one without a username at the smallest
// size, a deletion on its way, and a deletion the backend refused.
#include "canned_server.h"
#include "gallery_registry.h"
#include "gallery_root.h"

#include "account/username_service.h"
#include "kit/lv_sheet_frame.h"
#include "platform/function_client.h"
#include "platform/http_client.h"
#include "screens/home/profile_text.h"
#include "screens/home/profile_view.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QCoroTask>

#include <optional>

namespace {

// A signed-in root and the deletion's server: one that never answers, or
// answers every call with `reply`.
struct ProfilePageSetup {
    explicit ProfilePageSetup(std::optional<QByteArray> reply)
        : server(std::move(reply))
    {
    }

    std::shared_ptr<GalleryRoot> root = std::make_shared<GalleryRoot>(true);
    CannedServer server;
    HttpClient http;
    FunctionClient functions{http, server.url()};
};

ProfileView *profileOf(const std::shared_ptr<ProfilePageSetup> &setup, std::optional<QString> username,
                       const QString &phone)
{
    LVAppRoot &r = *setup->root->root;
    const QString uid = r.auth().userId().value_or(QString());
    if (username) {
        r.defaults().setString(UsernameService::storageKey, *username);
        r.defaults().setString(UsernameService::ownerKey, uid);
    }
    r.usernames().followSession();
    if (!phone.isEmpty())
        r.defaults().setString(ProfileText::phoneNumberKey(uid), phone);
    HomeSheetFactories sheets;
    sheets[HomeSheet::UsernameSetup] = [](QWidget *, const HomeSheetRequest &) -> LVSheetFrame * { return nullptr; };
    auto *view = new ProfileView({.controller = {.auth = r.auth(),
                                                 .usernames = r.usernames(),
                                                 .functions = setup->functions,
                                                 .telemetry = r.telemetry(),
                                                 .defaults = r.defaults(),
                                                 .signOutAfterDeletion = {}},
                                  .sheets = sheets});
    QObject::connect(view, &QObject::destroyed, [setup] {});
    return view;
}

// Starts a deletion and runs the event loop until `settled` holds for the view.
template<typename Settled>
QWidget *deleting(ProfileView *view, Settled settled)
{
    QCoro::connect(view->controller().deleteAccount(), view, [] {});
    QDeadlineTimer bound(std::chrono::seconds(10));
    while (!settled(view->controller()) && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return view;
}

const GalleryPage profilePage("home/profile", LVSheetFrame::idealSheetSize, [] {
    return profileOf(std::make_shared<ProfilePageSetup>(std::nullopt), QStringLiteral("maya.lights"),
                     QStringLiteral("+1 555 867 5309"));
});

const GalleryPage profileNoUsername("home/profile-no-username", LVSheetFrame::minimumSheetSize, [] {
    return profileOf(std::make_shared<ProfilePageSetup>(std::nullopt), std::nullopt, QString());
});

const GalleryPage profileDeleting("home/profile-deleting", LVSheetFrame::idealSheetSize, [] {
    ProfileView *view = profileOf(std::make_shared<ProfilePageSetup>(std::nullopt), QStringLiteral("maya.lights"),
                                  QString());
    return deleting(view, [](const ProfileController &c) { return c.deleting(); });
});

const GalleryPage profileDeleteFailed("home/profile-delete-failed", LVSheetFrame::idealSheetSize, [] {
    ProfileView *view = profileOf(std::make_shared<ProfilePageSetup>(QByteArray(R"({"ok": false})")),
                                  QStringLiteral("maya.lights"), QString());
    return deleting(view, [](const ProfileController &c) { return c.deleteError().has_value(); });
});

} // namespace
