// The walk over the boxes of a QuickTime or MP4 file down to its sample tables and fragment runs,
// on any bytes.
#include "platform/media/SampleTables.h"

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int fd = ::memfd_create("sample-tables", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    vx::SampleTablesFitFile(fd);
    return 0;
}
