#pragma once

#include <QString>

#include <array>
#include <optional>

// What contributors of an archive may do; stored as its text.
enum class ContributorPermission { uploadOnly, canAddEvents };

inline constexpr std::array allContributorPermissions{ContributorPermission::uploadOnly,
                                                      ContributorPermission::canAddEvents};

QString contributorPermissionText(ContributorPermission permission);
// Exact text only; anything else is no permission.
std::optional<ContributorPermission> contributorPermissionFromText(const QString &text);
