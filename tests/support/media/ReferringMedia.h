// Media files that name other files for the player to read (an HLS playlist, a concatenation
// list), and a guard for work that may block in opening a FIFO.
#pragma once

#include <functional>
#include <string>

namespace vx::testclips {

// An HLS playlist of one segment, `segment` (an absolute path).
void WriteHlsPlaylist(const std::string& path, const std::string& segment);
// A concatenation list of one file, `part` (an absolute path).
void WriteConcatList(const std::string& path, const std::string& part);

// Runs `work` on the calling thread. When it has not returned after a long grace time, it is
// taken to be blocked in opening `fifo`: a guard thread opens the FIFO for writing and closes it
// again (which lets the open return), and false is returned once the work ended. True when the
// work returned without that help.
bool ReturnsWithoutFifoWriter(const std::function<void()>& work, const std::string& fifo);

} // namespace vx::testclips
