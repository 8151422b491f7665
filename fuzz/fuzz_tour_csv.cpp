// Any bytes as a spreadsheet tour file: decoded as the import decodes them,
// then read as CSV. Every row read must be within the file's limits and carry
// a date, and coordinates only in range.
#include "tour_import/tour_csv_reader.h"
#include "tour_import/tour_file.h"
#include "tour_import/tour_file_limits.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const TourCsvReader::Result result = TourCsvReader::parse(TourFile::decodeText(bytes));
    if (result.error && !result.rows.isEmpty())
        std::abort();
    if (result.rows.size() > TourFileLimits::maxShows)
        std::abort();
    for (const TourImportRow &row : result.rows) {
        if (!row.date.isValid() || row.venue.size() > TourFileLimits::maxCellCharacters)
            std::abort();
        if (row.latitude && (std::abs(*row.latitude) > 90 || !row.longitude || std::abs(*row.longitude) > 180))
            std::abort();
        if (row.startMinutes && (*row.startMinutes < 0 || *row.startMinutes > 1439))
            std::abort();
        if (!(row.radiusKm > 0) || !std::isfinite(row.radiusKm))
            std::abort();
    }
    return 0;
}
