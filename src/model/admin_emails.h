#pragma once

#include <QSet>
#include <QString>

// The administrator allow-list, a setting of the build (lower-case
// addresses). It only decides what the client offers; the backend checks the
// caller's rights itself.
const QSet<QString> &adminEmails();

// The e-mail lower-cased (nothing else) and looked up exactly.
bool isAdminEmail(const QString &email);
bool isAdminEmail(const QString &email, const QSet<QString> &allowList);
