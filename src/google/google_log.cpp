#include "google/google_log.h"

const char *caughtErrorKind(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return caught.what();
    } catch (...) {
        return "an error of no known type";
    }
}
