#include "model/contributor_permission.h"

QString contributorPermissionText(ContributorPermission permission)
{
    switch (permission) {
    case ContributorPermission::uploadOnly:
        return QStringLiteral("Upload Only");
    case ContributorPermission::canAddEvents:
        return QStringLiteral("Can Add Events");
    }
    Q_UNREACHABLE();
}

std::optional<ContributorPermission> contributorPermissionFromText(const QString &text)
{
    for (ContributorPermission permission : allContributorPermissions) {
        if (contributorPermissionText(permission) == text)
            return permission;
    }
    return std::nullopt;
}
