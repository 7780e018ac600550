// The video decoder with hostile files: containers that name further files to read, and
// pictures far larger than any screen.
#include "platform/media/MediaBudget.h"
#include "platform/media/MediaDecoder.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/media/BlackPngClip.h"
#include "tests/support/media/ClaimingClips.h"
#include "tests/support/media/MediaClips.h"
#include "tests/support/media/ReferringMedia.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace vx;
using namespace vx::testclips;

namespace {

// Room for the test program, the decoder's threads and one 16000 x 16000 picture, not for one
// on every decoding thread.
constexpr rlim_t kChildAddressSpace = 1536ULL << 20;

class MediaDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const char* name) const { return m_dir.path().toStdString() + "/" + name; }

    struct Decoded {
        int pictures = 0;
        bool error = false;
    };
    // Decodes the file to its end or first error.
    static Decoded DecodeAll(CMediaDecoder& d)
    {
        Decoded r;
        for (;;) {
            const auto item = d.Next();
            r.pictures += item == CMediaDecoder::Item::Video ? 1 : 0;
            r.error = item == CMediaDecoder::Item::Error;
            if (item == CMediaDecoder::Item::End || item == CMediaDecoder::Item::Error)
                return r;
        }
    }

    // The file is refused as it is opened, within 10 s and a peak that grows by at most
    // `peakBytes`, in a child with room for what believing the file would allocate.
    static bool RefusedAtOnce(const std::string& path, std::size_t peakBytes)
    {
        return test::PeakWithin(4ULL << 30, peakBytes, 10, [&] {
            CMediaDecoder d;
            return d.Open(QString::fromStdString(path), true, true) == CMediaDecoder::OpenResult::CannotOpen;
        });
    }

    // Decodes the file to its end or first error; the pixels of its largest picture (0 for none).
    static std::int64_t LargestPicture(CMediaDecoder& d)
    {
        std::int64_t largest = 0;
        for (;;) {
            const auto item = d.Next();
            if (item == CMediaDecoder::Item::Video)
                largest = std::max<std::int64_t>(largest, std::int64_t(d.Frame()->width) * d.Frame()->height);
            if (item == CMediaDecoder::Item::End || item == CMediaDecoder::Item::Error)
                return largest;
        }
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

// A file plays from its own descriptor alone: a playlist or list that names other files is
// refused at once, whatever it is named, and a FIFO it names is never opened (which would block
// the open for good).
TEST_F(MediaDecoderTest, RefusesFilesThatNameOtherFiles)
{
    const std::string fifo = Path("segment.ts"), clip = Path("clip.ts");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ClipSpec spec;
    spec.container = "mpegts";
    ASSERT_TRUE(WriteClip(clip, spec));
    CMediaDecoder plain;
    ASSERT_EQ(plain.Open(QString::fromStdString(clip), true, true), CMediaDecoder::OpenResult::Ok);

    struct Case {
        const char* name;
        void (*write)(const std::string&, const std::string&);
        std::string target;
    } cases[] = {
        {"playlist.mp4", WriteHlsPlaylist, fifo},
        {"playlist2.mp4", WriteHlsPlaylist, clip},
        {"list.avi", WriteConcatList, clip},
        {"list2.avi", WriteConcatList, fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.target);
        const std::string path = Path(c.name);
        c.write(path, c.target);
        CMediaDecoder d;
        auto result = CMediaDecoder::OpenResult::Ok;
        EXPECT_TRUE(ReturnsWithoutFifoWriter([&] { result = d.Open(QString::fromStdString(path), true, true); }, fifo));
        EXPECT_EQ(result, CMediaDecoder::OpenResult::CannotOpen);
    }
}

// Every common video size decodes, on fewer threads as pictures grow, and the pictures all
// threads may hold stay within one budget; past the largest size a video is refused.
TEST(MediaDecoderLimits, ThreadsShareOnePictureBudget)
{
    const struct {
        int w, h;
    } sizes[] = {{16, 16}, {1920, 1080}, {3840, 2160}, {4096, 2160}, {7680, 4320}, {8192, 4320}, {4320, 8192}};
    for (const auto& s : sizes) {
        for (int threads : {1, 2, 8, 16}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " on " + std::to_string(threads));
            const auto l = CMediaDecoder::LimitsFor(s.w, s.h, threads);
            EXPECT_GE(l.threads, 1);
            EXPECT_LE(l.threads, threads);
            EXPECT_GE(l.maxPixels, std::int64_t(s.w + 63) / 64 * 64 * s.h);
            EXPECT_LE(l.threads * l.maxPixels, CMediaDecoder::kDecodePixelBudget);
        }
    }
    for (const auto& s : {std::pair{16000, 16000}, std::pair{8193, 4320}, std::pair{40000, 1000}})
        EXPECT_EQ(CMediaDecoder::LimitsFor(s.first, s.second, 8).threads, 0) << s.first << "x" << s.second;
}

// Pictures past the largest size are never decoded, whether the container says how large they
// are, claims a small size, or the pictures grow after small ones; a 4K video still decodes.
TEST_F(MediaDecoderTest, RefusesHugePictures)
{
    const std::string large = Path("4k.avi");
    ClipSpec spec;
    spec.width = 3840;
    spec.height = 2160;
    spec.frames = 2;
    ASSERT_TRUE(WriteClip(large, spec));
    CMediaDecoder d;
    ASSERT_EQ(d.Open(QString::fromStdString(large), true, false), CMediaDecoder::OpenResult::Ok);
    EXPECT_EQ(LargestPicture(d), 3840 * 2160);

    const std::pair<int, int> huge{16000, 16000}, small{64, 64};
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
        int claimedW, claimedH;
    } cases[] = {
        {"honest.mkv", {huge, huge}, 16000, 16000},
        {"lying.mkv", {huge, huge}, 64, 64},
        {"growing.mkv", {small, huge, huge}, 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        ASSERT_TRUE(WriteBlackPngClip(path, c.sizes, c.claimedW, c.claimedH));
        CMediaDecoder h;
        if (h.Open(QString::fromStdString(path), true, false) == CMediaDecoder::OpenResult::Ok) {
            EXPECT_LE(LargestPicture(h), 64 * 64);
        }
    }
}

// Pictures that grow to 16000 x 16000 (about 1 GB each in decoding, on every decoding thread)
// under a bounded address space: decoding ends without such a picture and without running out
// of memory.
TEST_F(MediaDecoderTest, HugePicturesStayWithinBoundedMemory)
{
    const std::string path = Path("huge.mkv");
    std::vector<std::pair<int, int>> sizes(8, {16000, 16000});
    sizes.front() = {64, 64};
    ASSERT_TRUE(WriteBlackPngClip(path, sizes, 64, 64));
    EXPECT_TRUE(test::HoldsWithin(kChildAddressSpace, [&] {
        CMediaDecoder d;
        return d.Open(QString::fromStdString(path), true, false) == CMediaDecoder::OpenResult::Ok &&
            LargestPicture(d) == 64 * 64;
    }));
}

// What the pictures of one video hold together stays within a byte budget, whatever the depth,
// chroma and references of the stream: a stream that needs more stops with an error, while 8K
// of the highest H.264 level (5 references), 1080p with 16 references and 4K on several
// threads decode to their end.
TEST_F(MediaDecoderTest, PicturesOfOneVideoStayWithinTheBudget)
{
    const struct {
        const char* name;
        ClaimedH264 spec;
        bool plays;
    } cases[] = {
        // 8192 x 4320 at 4:4:4 and 10 bits (212 MB a picture) with 16 references: 3.6 GB.
        {"8k444p10.h264", {64, 64, 8192, 4320, AV_PIX_FMT_YUV444P10, 16, 10}, false},
        {"8k-5refs.h264", {64, 64, 8192, 4320, AV_PIX_FMT_YUV420P, 5, 6}, true},
        {"4k-16refs.h264", {64, 64, 3840, 2160, AV_PIX_FMT_YUV420P, 16, 17}, true},
        {"1080p-16refs.h264", {1920, 1080, 0, 0, AV_PIX_FMT_YUV420P, 16, 18}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        ASSERT_TRUE(WriteClaimedH264(path, c.spec));
        EXPECT_TRUE(test::PeakWithin(4ULL << 30, 1536ULL << 20, 60, [&] {
            CMediaDecoder d;
            if (d.Open(QString::fromStdString(path), true, false) != CMediaDecoder::OpenResult::Ok)
                return !c.plays;
            const Decoded r = DecodeAll(d);
            return c.plays ? !r.error && r.pictures == c.spec.frames : r.error;
        }));
    }
}

// An MPEG program stream (found by its content, whatever its name) makes its video stream only
// while the stream analysis reads it: that stream's analysis has the same picture limits, so
// H.264 pictures of 16000 x 16000 are never decoded, and the open ends at once.
TEST_F(MediaDecoderTest, StreamsFoundByTheAnalysisHaveTheLimits)
{
    const std::string huge = Path("huge.mp4"), plain = Path("plain.avi");
    ClaimedH264 spec{64, 64, 16000, 16000, AV_PIX_FMT_YUV420P, 4, 10, "vob"};
    ASSERT_TRUE(WriteClaimedH264(huge, spec));
    spec.claimedWidth = spec.claimedHeight = 0;
    ASSERT_TRUE(WriteClaimedH264(plain, spec));
    EXPECT_TRUE(test::PeakWithin(2ULL << 30, 256ULL << 20, 10, [&] {
        CMediaDecoder d;
        return d.Open(QString::fromStdString(huge), true, true) != CMediaDecoder::OpenResult::Ok ||
            LargestPicture(d) == 0;
    }));
    CMediaDecoder d;
    ASSERT_EQ(d.Open(QString::fromStdString(plain), true, true), CMediaDecoder::OpenResult::Ok);
    EXPECT_EQ(DecodeAll(d).pictures, spec.frames);
}

// A file of many video streams is analysed as one: only its first video stream, the one that
// plays, has pictures decoded by the stream analysis, within what the program's media budget
// has room for. Eight streams of 4096 x 2560 at 4:4:4 of 10 bits with 16 references (about
// 1 GB each in the analysis) open within the budget; a program stream of three small video
// streams plays its first.
TEST_F(MediaDecoderTest, ManyVideoStreamsAreAnalysedAsOne)
{
    const std::string many = Path("many.mp4"), several = Path("several.mpg");
    ASSERT_TRUE(WriteClaimedH264(many, {64, 64, 4096, 2560, AV_PIX_FMT_YUV444P10, 16, 24, "vob", 8}));
    ASSERT_TRUE(WriteClaimedH264(several, {64, 48, 0, 0, AV_PIX_FMT_YUV420P, 4, 10, "vob", 3}));
    constexpr std::size_t kSlack = 256ULL << 20;
    EXPECT_TRUE(test::PeakWithin(12ULL << 30, std::size_t(CMediaBudget::kProgramBytes) + kSlack, 60, [&] {
        CMediaDecoder d;
        if (d.Open(QString::fromStdString(many), true, true) == CMediaDecoder::OpenResult::Ok)
            DecodeAll(d);
        return CMediaBudget::Program().Held() == 0 || d.HasVideo();
    }));
    CMediaDecoder d;
    ASSERT_EQ(d.Open(QString::fromStdString(several), true, true), CMediaDecoder::OpenResult::Ok);
    EXPECT_EQ(d.VideoWidth(), 64);
    EXPECT_EQ(DecodeAll(d).pictures, 10);
}

// Sample tables that claim millions of samples in a file of a kilobyte are refused before the
// demuxer allocates and fills an index for them: 80 million (1.9 GB of index), and 13.9 million
// (334 MB, just within the largest single allocation, so that many tracks of them would add up),
// also in a movie kept in a "free" box, which the demuxer reads when the file has no other movie.
// The index of a video of 10 hours at 60 frames/s (2 million pictures) is still built, and
// a QuickTime file with sound opens.
TEST_F(MediaDecoderTest, ClaimedSampleCountsAreNotAllocated)
{
    const struct {
        std::uint32_t samples;
        bool movieInFree;
    } cases[] = {{80000000u, false}, {13900000u, false}, {13900000u, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        SCOPED_TRACE(c.movieInFree);
        const std::string claiming = Path("claiming.mp4");
        ASSERT_TRUE(WriteMp4ClaimingSamples(claiming, c.samples, c.movieInFree));
        // Room for the index the tables claim, so that believing them shows in the peak.
        EXPECT_TRUE(RefusedAtOnce(claiming, 256ULL << 20));
    }
    // Sound of one sample a tick is indexed by its chunks: however many samples its tables
    // claim (as old QuickTime files of compressed sound claim more than their bytes), the file
    // opens.
    const std::string withSound = Path("sound.mov");
    ASSERT_TRUE(WriteMovClaimingSound(withSound, 4000000));
    CMediaDecoder sound;
    EXPECT_EQ(sound.Open(QString::fromStdString(withSound), true, true), CMediaDecoder::OpenResult::Ok);
    EXPECT_TRUE(sound.HasAudio());

    const std::string longer = Path("long.mov");
    constexpr int kFps = 60, kFrames = 10 * 3600 * kFps;
    ASSERT_TRUE(WriteLongMov(longer, kFrames, kFps));
    CMediaDecoder d;
    ASSERT_EQ(d.Open(QString::fromStdString(longer), true, false), CMediaDecoder::OpenResult::Ok);
    EXPECT_EQ(d.DurationUs(), std::int64_t(kFrames) * 1000000 / kFps);
    // Its last pictures are found through the index.
    const std::int64_t lastMs = std::int64_t(kFrames - 1) * 1000 / kFps;
    ASSERT_TRUE(d.SeekMs(lastMs));
    ASSERT_EQ(d.Next(), CMediaDecoder::Item::Video);
    EXPECT_GE(d.TimeMs(), lastMs - 100);
}

// Fragment runs claim samples as the size tables do, and the demuxer indexes them before it reads
// any: eight tracks of 13 million samples that take their size from the track's defaults (3.3 GB
// of index in a file of a few kilobytes), or a run that says it lists 13 million sizes that the
// file does not hold, are refused at once, wherever the demuxer finds the runs.
TEST_F(MediaDecoderTest, ClaimedFragmentSamplesAreNotAllocated)
{
    const struct {
        const char* name;
        ClaimedRuns spec;
    } cases[] = {
        {"eight tracks", {}},
        {"a table of sizes", {1, 13000000, true}},
        {"a fragment past the end", {8, 13000000, false, RunPlace::OversizedFragment}},
        {"user data", {8, 13000000, false, RunPlace::UserData}},
        {"metadata", {8, 13000000, false, RunPlace::MetaData}},
        {"a sample description", {1, 13000000, false, RunPlace::SampleEntry}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("runs.mp4");
        ASSERT_TRUE(WriteFragmentedMp4ClaimingSamples(path, c.spec));
        // Room for the index the runs claim, so that believing them shows in the peak.
        EXPECT_TRUE(RefusedAtOnce(path, 64ULL << 20));
    }
}

// The demuxer keeps the places where fragments and the references of segment indexes start in an
// index of fragments, in order, with a record of every track for each place. Segment indexes that
// claim 65,535 references each and hold none (the demuxer reads them on past their boxes: over 10
// minutes and growing for this file of 850 KB), indexes that hold theirs but put each before
// those read already (the index is moved over and over), and empty fragments of a file of 200
// tracks (1.1 GB of records) are refused at once. Files with the indexes the muxer writes play
// (FragmentedFilesPlay).
TEST_F(MediaDecoderTest, FragmentIndexesStayBounded)
{
    const struct {
        const char* name;
        std::function<bool(const std::string&)> write;
    } cases[] = {
        {"references past their boxes", [](const std::string& p) { return WriteFragmentedMp4WithIndexes(p, {}); }},
        {"references out of order",
         [](const std::string& p) {
             return WriteFragmentedMp4WithIndexes(p, {100, 1000, true});
         }},
        {"empty fragments of many tracks",
         [](const std::string& p) { return WriteFragmentedMp4WithEmptyFragments(p, 200, 100000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("indexes.mp4");
        ASSERT_TRUE(c.write(path));
        EXPECT_TRUE(RefusedAtOnce(path, 64ULL << 20));
    }
}

// A compressed movie header is inflated by the demuxer and read as the movie: its tables count
// as those of any movie. Eight tracks of 13 million samples in a kilobyte (2.5 GB of index) are
// refused at once, and a clip with sound whose movie header is compressed plays as it does
// uncompressed.
TEST_F(MediaDecoderTest, CompressedMovieHeadersAreChecked)
{
    const std::string claiming = Path("claiming.mov");
    ASSERT_TRUE(WriteCompressedMovieClaimingSamples(claiming, 8, 13000000));
    EXPECT_TRUE(RefusedAtOnce(claiming, 64ULL << 20));

    const std::string path = Path("compressed.mov");
    ClipSpec spec;
    spec.container = "mov";
    spec.audioRate = 8000;
    ASSERT_TRUE(WriteClip(path, spec));
    Decoded plain, compressed;
    for (Decoded* r : {&plain, &compressed}) {
        if (r == &compressed) {
            ASSERT_TRUE(CompressMovie(path));
        }
        CMediaDecoder d;
        ASSERT_EQ(d.Open(QString::fromStdString(path), true, true), CMediaDecoder::OpenResult::Ok);
        EXPECT_TRUE(d.HasAudio());
        *r = DecodeAll(d);
    }
    EXPECT_FALSE(compressed.error);
    EXPECT_GT(compressed.pictures, spec.frames / 2);
    EXPECT_EQ(compressed.pictures, plain.pictures);
}

// The boxes of a sample description may begin at several places, which depend on the kind of
// the track: the walk reads them all, but not the same bytes over and over. Descriptions nested
// so that every place leads to the next one are refused at once.
TEST_F(MediaDecoderTest, SampleDescriptionsReadOverAndOverAreRefused)
{
    const std::string path = Path("nesting.mp4");
    ASSERT_TRUE(WriteMp4NestingDescriptions(path, 8));
    EXPECT_TRUE(RefusedAtOnce(path, 64ULL << 20));
}

// Fragmented files as the muxer writes them play all their pictures: a fragment at every key
// frame with an empty movie or with the first fragment's samples in it, H.264 with B-frames, and
// a QuickTime file with sound.
TEST_F(MediaDecoderTest, FragmentedFilesPlay)
{
    const struct {
        const char* name;
        const char* codec;
        const char* container;
        const char* movflags;
        int audioRate;
    } cases[] = {
        {"empty-movie.mp4", "mpeg4", "mp4", "frag_keyframe+empty_moov", 0},
        {"first-in-movie.mp4", "mpeg4", "mp4", "frag_keyframe", 0},
        {"h264.mp4", "libx264", "mp4", "frag_keyframe+empty_moov+default_base_moof", 0},
        {"sound.mov", "mpeg4", "mov", "frag_keyframe+empty_moov", 8000},
        // With segment indexes: one for the whole file (one for each track; the muxer moves the
        // fragments to put it first, so their data must be found from the fragment), one for
        // each fragment.
        {"global-index.mp4", "mpeg4", "mp4", "frag_keyframe+empty_moov+default_base_moof+global_sidx", 0},
        {"sound-global-index.mov", "mpeg4", "mov", "frag_keyframe+empty_moov+default_base_moof+global_sidx", 8000},
        {"dash.mp4", "libx264", "mp4", "frag_keyframe+empty_moov+dash", 0},
        {"sound-dash.mov", "mpeg4", "mov", "frag_keyframe+empty_moov+dash", 8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipSpec spec;
        spec.codec = c.codec;
        spec.container = c.container;
        spec.movflags = c.movflags;
        spec.audioRate = c.audioRate;
        const std::string path = Path(c.name);
        ASSERT_TRUE(WriteClip(path, spec));
        CMediaDecoder d;
        ASSERT_EQ(d.Open(QString::fromStdString(path), true, c.audioRate > 0), CMediaDecoder::OpenResult::Ok);
        EXPECT_EQ(d.HasAudio(), c.audioRate > 0);
        const Decoded r = DecodeAll(d);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.pictures, spec.frames);
    }
}

// 8K whose picture format the container does not state (AV1, VP9) plays in every container:
// the stream analysis cannot decode a picture that large in a format it does not know, and the
// size comes from the container, or, in a raw AV1 stream that states none, from the codec's
// parser in an analysis run again without pictures.
TEST_F(MediaDecoderTest, EightKOfAnyFormatOpensInEveryContainer)
{
    const std::string av1 = Path("8k.mkv"), vp9 = Path("8k.webm");
    ASSERT_TRUE(WriteBarClip(av1, "libsvtav1", "matroska", 7680, 4320, 8));
    ASSERT_TRUE(WriteBarClip(vp9, "libvpx-vp9", "webm", 7680, 4320, 8));
    const struct {
        std::string path;
        const char* container; // remuxed from av1 into it; none: as written
    } cases[] = {
        {av1, nullptr}, {Path("8k.mp4"), "mp4"}, {Path("8k.obu"), "obu"}, {Path("8k.ivf"), "ivf"}, {vp9, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.container) {
            ASSERT_TRUE(RemuxClip(av1, c.path, c.container));
        }
        CMediaDecoder d;
        ASSERT_EQ(d.Open(QString::fromStdString(c.path), true, true), CMediaDecoder::OpenResult::Ok);
        EXPECT_EQ(d.VideoWidth(), 7680);
        EXPECT_EQ(d.VideoHeight(), 4320);
        const Decoded r = DecodeAll(d);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.pictures, 8);
        EXPECT_FALSE(d.OverBudget());
    }
}

// Every video decoder's pictures are in the program's budget, also those of a decoder that
// makes its pictures itself (AV1 through libdav1d): before its first picture it reserves what it
// can hold at the stream's size, and it is refused when that does not fit, as a video whose
// stream analysis is cut for room is: such a file opens with its size (it is left out for
// memory, not unreadable), and plays once there is room.
TEST_F(MediaDecoderTest, DecodersThatMakeTheirPicturesAreInTheBudget)
{
    const std::string av1 = Path("4k.mkv"), vp9 = Path("4k.webm");
    ASSERT_TRUE(WriteBarClip(av1, "libsvtav1", "matroska", 4096, 2160, 8));
    ASSERT_TRUE(WriteBarClip(vp9, "libvpx-vp9", "webm", 4096, 2160, 8));
    constexpr std::int64_t kPicture = 4096LL * 2176 * 3 / 2;
    for (const std::string& path : {av1, vp9}) {
        SCOPED_TRACE(path);
        {
            CMediaDecoder d;
            ASSERT_EQ(d.Open(QString::fromStdString(path), true, false), CMediaDecoder::OpenResult::Ok);
            ASSERT_EQ(d.Next(), CMediaDecoder::Item::Video);
            EXPECT_GE(CMediaBudget::Program().Held(), 8 * kPicture);
            EXPECT_EQ(DecodeAll(d).pictures, 7);
        }
        EXPECT_EQ(CMediaBudget::Program().Held(), 0);

        // What plays leaves room for a few pictures only.
        CMediaBytes playing;
        ASSERT_TRUE(playing.Take(CMediaBudget::Program().Bytes() - 4 * kPicture));
        CMediaDecoder d;
        ASSERT_EQ(d.Open(QString::fromStdString(path), true, false), CMediaDecoder::OpenResult::Ok);
        EXPECT_EQ(d.VideoWidth(), 4096);
        EXPECT_EQ(d.Next(), CMediaDecoder::Item::Error);
        EXPECT_TRUE(d.PicturesOverBudget());
        // Nothing at all left: the stream analysis is cut too.
        CMediaBytes rest;
        rest.TakeUpTo(CMediaBudget::Program().Bytes());
        ASSERT_EQ(d.Open(QString::fromStdString(path), true, false), CMediaDecoder::OpenResult::Ok);
        EXPECT_EQ(d.VideoWidth(), 4096);
        EXPECT_TRUE(d.OverBudget());
        EXPECT_EQ(d.Next(), CMediaDecoder::Item::Error);
        rest.Clear();
        playing.Clear();
        ASSERT_EQ(d.Open(QString::fromStdString(path), true, false), CMediaDecoder::OpenResult::Ok);
        EXPECT_EQ(DecodeAll(d).pictures, 8);
        EXPECT_FALSE(d.OverBudget());
    }
}
