#pragma once

#include <QString>

#include <array>
#include <optional>

// The kind of an archive. Archives keep it as raw text; screens that word
// things by category treat no category (absent or unknown text) like music.
enum class ArchiveCategory { music, wedding, sports, generic };

inline constexpr std::array allArchiveCategories{ArchiveCategory::music, ArchiveCategory::wedding,
                                                 ArchiveCategory::sports, ArchiveCategory::generic};

QString archiveCategoryText(ArchiveCategory category);
// Exact, case-sensitive text; anything else gives no category.
std::optional<ArchiveCategory> archiveCategoryFromText(const QString &text);
std::optional<ArchiveCategory> archiveCategoryFromText(const std::optional<QString> &text);
