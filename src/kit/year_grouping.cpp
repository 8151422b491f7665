#include "kit/year_grouping.h"

#include "model/app_calendar.h"
#include "platform/counted_text.h"

#include <algorithm>
#include <optional>

namespace YearGrouping {

Grouping group(const QList<QDateTime> &dates)
{
    struct Entry {
        int position;
        std::optional<qint64> instant; // milliseconds; none when undated
    };
    QList<Entry> entries;
    entries.reserve(dates.size());
    for (int i = 0; i < dates.size(); ++i) {
        const QDateTime &date = dates[i];
        entries.append({i, date.isValid() ? std::optional(date.toMSecsSinceEpoch()) : std::nullopt});
    }
    // The position breaks every tie, so the order doesn't rest on a stable sort.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.instant && b.instant && *a.instant != *b.instant)
            return *a.instant > *b.instant;
        if (a.instant.has_value() != b.instant.has_value())
            return a.instant.has_value();
        return a.position < b.position;
    });

    Grouping result;
    result.order.reserve(entries.size());
    Section undated{undatedId, {}};
    const AppCalendar &calendar = appCalendar();
    for (const Entry &entry : entries) {
        result.order.append(entry.position);
        if (!entry.instant) {
            undated.positions.append(entry.position);
            continue;
        }
        // Dated entries arrive newest first, so a year's entries are adjacent
        // and a new year always opens the next section.
        const QString year = QString::number(calendar.year(dates[entry.position]));
        if (result.sections.isEmpty() || result.sections.last().id != year)
            result.sections.append({year, {}});
        result.sections.last().positions.append(entry.position);
    }
    if (!undated.positions.isEmpty())
        result.sections.append(std::move(undated));
    result.sectioned = dates.size() >= minimumSectionedCount && result.sections.size() >= 2;
    return result;
}

QString countText(int count, const QString &noun)
{
    return countedText(count, noun, noun + u's');
}

} // namespace YearGrouping
