#include "support/test_paths.h"

#include <gtest/gtest.h>

TEST(UserDefaults, KeepsEachKindAcrossAReopen)
{
    IsolatedDefaults store;
    UserDefaults &defaults = store.defaults();
    defaults.setData(QStringLiteral("MyArchives"), QByteArray("[{\"a\":1}]\0raw", 14));
    defaults.setString(QStringLiteral("Tavrin_Username"), QStringLiteral("zoë"));
    defaults.setNumber(QStringLiteral("Tavrin_TokenExpiry"), 787654321.5);
    defaults.setBoolean(QStringLiteral("Loomvale_AppleMode"), false);
    defaults.setString(QStringLiteral("LV_TermsAccepted_a/b\\c"), QStringLiteral("1"));

    auto reopened = store.reopen();
    EXPECT_EQ(reopened->data(QStringLiteral("MyArchives")), QByteArray("[{\"a\":1}]\0raw", 14));
    EXPECT_EQ(reopened->string(QStringLiteral("Tavrin_Username")), QStringLiteral("zoë"));
    EXPECT_EQ(reopened->number(QStringLiteral("Tavrin_TokenExpiry")), 787654321.5);
    EXPECT_EQ(reopened->boolean(QStringLiteral("Loomvale_AppleMode")), false);
    EXPECT_EQ(reopened->string(QStringLiteral("LV_TermsAccepted_a/b\\c")), QStringLiteral("1"));
    EXPECT_FALSE(reopened->contains(QStringLiteral("LV_TermsAccepted_a")));
}

TEST(UserDefaults, RemoveForgetsTheKey)
{
    IsolatedDefaults store;
    store.defaults().setString(QStringLiteral("Loomvale_LastUid"), QStringLiteral("u1"));
    store.defaults().remove(QStringLiteral("Loomvale_LastUid"));
    EXPECT_FALSE(store.defaults().contains(QStringLiteral("Loomvale_LastUid")));
    EXPECT_FALSE(store.reopen()->string(QStringLiteral("Loomvale_LastUid")));
}
