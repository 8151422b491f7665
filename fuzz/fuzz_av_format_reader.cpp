// Any bytes as a video container opened by libavformat. The reader takes a
// path, so the bytes sit in an anonymous in-memory file.
#include "sources/av_format_reader.h"

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = memfd_create("fuzz-video", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) == ssize_t(size))
        AvFormatReader::readFile(QStringLiteral("/proc/self/fd/%1").arg(fd));
    close(fd);
    return 0;
}
