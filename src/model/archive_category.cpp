#include "model/archive_category.h"

QString archiveCategoryText(ArchiveCategory category)
{
    switch (category) {
    case ArchiveCategory::music:
        return QStringLiteral("music");
    case ArchiveCategory::wedding:
        return QStringLiteral("wedding");
    case ArchiveCategory::sports:
        return QStringLiteral("sports");
    case ArchiveCategory::generic:
        return QStringLiteral("generic");
    }
    Q_UNREACHABLE();
}

std::optional<ArchiveCategory> archiveCategoryFromText(const QString &text)
{
    for (ArchiveCategory category : allArchiveCategories) {
        if (archiveCategoryText(category) == text)
            return category;
    }
    return std::nullopt;
}

std::optional<ArchiveCategory> archiveCategoryFromText(const std::optional<QString> &text)
{
    return text ? archiveCategoryFromText(*text) : std::nullopt;
}
