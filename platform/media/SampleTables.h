// The sample counts a QuickTime or MP4 file claims, checked against the file before FFmpeg
// reads them.
//
// The demuxer builds an index entry (24 bytes) for every sample the size tables of the file
// claim, before it reads any sample. A table of samples of one size is a count and nothing
// more, so a file of a kilobyte can claim millions of samples in each of many tracks (a table
// of sizes is in the file, an entry for each sample; sound of one tick a sample is indexed by
// its chunks, whose table is in the file too). The samples of every track are bytes of the
// file, at least one each, so together they cannot be more than its size.
#pragma once

namespace vx {

// Whether the samples of one size that the tables of the file on `fd` claim, in all tracks
// together, are no more than the file's bytes. Read with pread: the descriptor's offset
// is left as it is. A file whose boxes cannot be followed is not objected to (the demuxer
// decides on it).
bool SampleTablesFitFile(int fd);

} // namespace vx
