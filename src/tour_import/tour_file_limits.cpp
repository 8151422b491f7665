#include "tour_import/tour_file_limits.h"

QString TourFileLimits::longCellText(int lineNumber)
{
    return QStringLiteral("Line %1 has a cell longer than 1,024 characters, which no tour file needs. Check that "
                          "the file is a CSV or calendar export.")
        .arg(lineNumber);
}

QString TourFileLimits::longEventText(int eventNumber)
{
    return QStringLiteral("Event %1 has a name or place longer than 1,024 characters, which no tour file needs. "
                          "Check that the file is a CSV or calendar export.")
        .arg(eventNumber);
}
