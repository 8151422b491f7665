#include "model/admin_emails.h"

#include "platform/app_config.h"

const QSet<QString> &adminEmails()
{
    return AppConfig::shared().adminEmails;
}

bool isAdminEmail(const QString &email)
{
    return isAdminEmail(email, adminEmails());
}

bool isAdminEmail(const QString &email, const QSet<QString> &allowList)
{
    return allowList.contains(email.toLower());
}
