#pragma once

#include <QString>
#include <QUrl>

// Google's scope lists, entries joined by single spaces. Every entry other
// than "openid" is the Google APIs base address followed by the scope's path.

// Full sign-in: Drive per-file access and the e-mail scope.
QString fullSignInScopes(const QUrl &googleApisUrl);
// Identity-only sign-in: "openid" and the e-mail scope.
QString identitySignInScopes(const QUrl &googleApisUrl);
// The owner's Drive connection: the identity scopes and Drive per-file access.
QString driveConnectScopes(const QUrl &googleApisUrl);
// The owner's Photos connection: the identity scopes and the two Photos scopes.
QString photosConnectScopes(const QUrl &googleApisUrl);
