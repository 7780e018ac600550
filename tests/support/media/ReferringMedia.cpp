#include "tests/support/media/ReferringMedia.h"

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace vx::testclips {

void WriteHlsPlaylist(const std::string& path, const std::string& segment)
{
    std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                        << "#EXTINF:10.0,\n"
                        << segment << "\n#EXT-X-ENDLIST\n";
}

void WriteConcatList(const std::string& path, const std::string& part)
{
    std::ofstream(path) << "ffconcat version 1.0\nfile '" << part << "'\n";
}

bool ReturnsWithoutFifoWriter(const std::function<void()>& work, const std::string& fifo)
{
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    bool helped = false;
    std::thread guard([&] {
        // Only a guard against a hang: a sound open returns at once.
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
            return;
        helped = true;
        do {
            // Opening a FIFO read-write never blocks, and it completes a blocked reader's open.
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        } while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    });
    work();
    finished.set_value();
    guard.join();
    return !helped;
}

} // namespace vx::testclips
