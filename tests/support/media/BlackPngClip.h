// Clips of black PNG pictures of any size, cheap to make however large the pictures are: the
// pictures' data is one run of zero bytes, written straight as compressed data.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vx::testclips {

// A clip of black pictures (8-bit RGB) of the sizes given, one per frame, whose container claims
// claimedWidth x claimedHeight for the stream (a container may claim anything).
bool WriteBlackPngClip(const std::string& path, const std::vector<std::pair<int, int>>& sizes, int claimedWidth,
                       int claimedHeight);

} // namespace vx::testclips
