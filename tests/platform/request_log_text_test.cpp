#include "platform/request_log_text.h"

#include <gtest/gtest.h>

TEST(RequestLogText, ShowsMethodHostAndTheServicesOwnWordsOnly)
{
    struct Case {
        const char *method;
        const char *url;
        const char *logged;
    };
    const Case cases[] = {
        {"GET", "https://www.googleapis.com/drive/v3/files?q=name%3D%27x%27&fields=files(id)",
         "GET www.googleapis.com/drive/v3/files"},
        {"PUT", "https://www.googleapis.com/upload/drive/v3/files?uploadType=resumable&upload_id=AbC123secret",
         "PUT www.googleapis.com/upload/drive/v3/files"},
        {"PATCH", "https://www.googleapis.com/drive/v3/files/1aBcD_eFgHiJkLmNoPqRsTuVwXyZ012345#frag",
         "PATCH www.googleapis.com/drive/v3/files/…"},
        {"POST", "https://oauth2.googleapis.com/token", "POST oauth2.googleapis.com/token"},
        {"GET", "https://www.googleapis.com/oauth2/v2/userinfo?access_token=ya29.x",
         "GET www.googleapis.com/oauth2/v2/userinfo"},
        // Invite codes, user ids and keys made from e-mail addresses or folder ids.
        {"GET", "https://db.example/invites/TAVR-ABCD-1234.json", "GET db.example/invites/…"},
        {"GET", "https://db.example/notification_ledger/Xk3mQ9pLr2TzVb7nWc4YhJ8sDf1a.json?auth=t",
         "GET db.example/notification_ledger/…"},
        {"PUT", "https://db.example/users/uidwithoutanydigitsatallxy/profile.json",
         "PUT db.example/users/…/profile.json"},
        {"PUT", "https://db.example/beta/bans/bob_example_com.json", "PUT db.example/beta/bans/…"},
        {"PUT", "https://db.example/manifest_ledger/0002f3a9c1d4e5b6alice_example_com.json",
         "PUT db.example/manifest_ledger/…"},
        {"GET", "https://db.example/invites/tavr%2Dabcd.json", "GET db.example/invites/…"},
        {"GET", "https://db.example/race_routes.json", "GET db.example/race_routes.json"},
        {"POST", "https://functions.example/checkContributeAccess", "POST functions.example/checkContributeAccess"},
        {"GET", "https://nominatim.example/search?format=jsonv2&q=Berlin", "GET nominatim.example/search"},
        {"GET", "https://nominatim.example/reverse?lat=52.5&lon=13.4", "GET nominatim.example/reverse"},
        {"GET", "https://db.example/", "GET db.example/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(requestLogText(c.method, QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.logged)) << c.url;
}
