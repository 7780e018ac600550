// The sample counts a QuickTime or MP4 file claims, checked against the file before FFmpeg
// reads them.
//
// The demuxer builds an index entry (24 bytes) for every sample the size tables of the file
// claim, and for every sample its fragment runs claim, before it reads any sample. A table of
// samples of one size is a count and nothing more, and so is a run whose samples take their size
// from the track's defaults, so a file of a kilobyte can claim millions of samples in each of
// many tracks (a table of sizes is in the file, an entry for each sample, and is read whole before
// its samples are indexed; sound of one tick a sample is indexed by its chunks, whose table is in
// the file too). A run that lists a size for each sample is indexed in full before its sizes are
// read, so its count is a claim as well. The samples of every track are bytes of the file, at
// least one each, so together they cannot be more than its size.
//
// It also keeps an index of fragments: an entry for every place where a fragment or a reference of
// a segment index starts, kept in order, each with a record for every track. A segment index
// claims a count of references, which the demuxer reads on past the end of its box; real ones
// hold theirs (twelve bytes each), and put their places in order or again at the same places.
// The walk refuses an index that claims more than it holds, and follows the demuxer's index of
// fragments: what it would hold, and how often it would be moved to put a place before others.
//
// The demuxer reads tables, runs, fragments and indexes in any box that it reads as a list of
// boxes, nested up to ten deep, not only where the format puts them; the walk reads the same
// boxes. A compressed movie header (zlib) is inflated and read as a movie: the walk inflates it
// too, up to a bound far above real ones, and refuses one that claims more.
#pragma once

namespace vx {

// Whether the samples of one size that the tables of the file on `fd` claim and the samples of
// its fragment runs, in all tracks together, are no more than the file's bytes, its segment
// indexes hold their references, its index of fragments stays within its bounds, and its
// compressed movie headers within theirs. Read with pread:
// the descriptor's offset is left as it is. A file whose boxes cannot be followed is not objected
// to (the demuxer decides on it); one whose boxes would be read over and over, the same bytes as
// many boxes, is.
bool SampleTablesFitFile(int fd);

} // namespace vx
