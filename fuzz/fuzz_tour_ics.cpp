// Any bytes as a calendar tour file: decoded as the import decodes them, then
// read as iCalendar. Every row read must carry a date and end no earlier than
// it starts.
#include "tour_import/tour_file.h"
#include "tour_import/tour_file_limits.h"
#include "tour_import/tour_ics_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const TourIcsReader::Result result = TourIcsReader::parse(TourFile::decodeText(bytes));
    if (result.error && !result.rows.isEmpty())
        std::abort();
    if (result.rows.size() > TourFileLimits::maxShows)
        std::abort();
    for (const TourImportRow &row : result.rows) {
        if (!row.date.isValid() || (row.endDate && *row.endDate < row.date))
            std::abort();
        if (row.eventName.size() > TourFileLimits::maxCellCharacters)
            std::abort();
    }
    return 0;
}
