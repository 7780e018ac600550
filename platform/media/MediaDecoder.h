// Reads a video or audio file with libavformat and decodes its first video stream and its first
// audio stream with libavcodec, one frame at a time in file order.
//
// Times are relative to the start of the file (its first time stamp is 0), in the stream's own
// time base; TimeMs and IsAtOrAfter compare them with milliseconds exactly. Packets that fail
// to decode are skipped; a stream that keeps failing, or a read error other than the end of the
// file, ends decoding with Item::Error.
#pragma once

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVIOContext;

namespace vx {

class CPicturePool;

class CMediaDecoder {
public:
    enum class OpenResult { Ok, CannotOpen, NoStream, CannotDecode };
    enum class Item { Video, Audio, End, Error };

    CMediaDecoder();
    ~CMediaDecoder();
    CMediaDecoder(const CMediaDecoder&) = delete;
    CMediaDecoder& operator=(const CMediaDecoder&) = delete;

    // Largest video picture decoded (a DCI 8K frame): larger videos are refused.
    static constexpr std::int64_t kMaxVideoPixels = 8192LL * 4320;
    // What the pictures of all decoding threads may hold together, in pixels of each (a DCI 8K
    // picture with its padding).
    static constexpr std::int64_t kDecodePixelBudget = 8192LL * 4352;
    struct PictureLimits {
        int threads = 0;            // 0: the picture size is refused
        std::int64_t maxPixels = 0; // the most one decoded picture may hold
    };
    // How a video of width x height is decoded on at most `threads` threads.
    static PictureLimits LimitsFor(int width, int height, int threads);
    // What the pictures of one video's decoding may hold together, in bytes: its reference
    // pictures, the picture in progress on each thread, the pictures waiting to be output,
    // those the caller still holds and those kept for reuse. Twenty 8K pictures of 8-bit 4:2:0
    // (53 MB each): an 8K H.264 stream of the highest level keeps at most 5 references and 5
    // pictures waiting, and a player holds a few more; 1080p with 16 references on 16 threads
    // needs an eighth of it. A stream that needs more (8K at 4:4:4 of 10 bits or more with more
    // than 4 references, or 8K of 10 bits with 16 references) stops decoding with an error. A
    // decoder that makes its pictures itself (AV1) reserves all it can hold before its first
    // picture: 8K AV1 of 8 bits (18 pictures of 50 MB) fits, 8K AV1 of 10 bits does not.
    static constexpr std::int64_t kPictureBudgetBytes = 1LL << 30;
    // The largest single allocation FFmpeg may make in this process: above the largest
    // picture plane decoded (an 8K picture of 8 bytes a pixel, 285 MB) and the index of a
    // 60 frames/s video of 60 hours (24 bytes a frame); a file that claims more frames or
    // larger tables than that cannot make FFmpeg allocate for them.
    static constexpr std::size_t kMaxAllocationBytes = 320ULL << 20;

    // Opens the file (a regular local file only) and the decoders of its first video stream and, when wanted, its first
    // audio stream. Ok needs at least one of them. The file alone is read: formats that name
    // further files or streams to read are refused (CannotOpen), and so is any nested open.
    OpenResult Open(const QString& path, bool wantVideo, bool wantAudio);
    void Close();

    bool HasVideo() const { return m_video != nullptr; }
    bool HasAudio() const { return m_audio != nullptr; }
    int VideoWidth() const;
    int VideoHeight() const;
    // Length of the file in microseconds; -1 when the container does not say.
    std::int64_t DurationUs() const;
    // The same in tenths of a second (truncated); -1 when the container does not say.
    int DurationTenths() const;

    // Seeks to the key frame at or before ms and flushes the decoders; the frames that follow
    // may start before ms.
    bool SeekMs(std::int64_t ms);

    // Decodes on to the next picture or block of sound, found in Frame().
    Item Next();
    AVFrame* Frame() { return m_frame; }
    // Whether the last item was from the video stream.
    bool FrameIsVideo() const { return m_frameIsVideo; }
    // The last item's time in ms (truncated) and its exact comparison with ms.
    std::int64_t TimeMs() const;
    bool IsAtOrAfter(std::int64_t ms) const;
    // The last item's end in ms (its time plus its duration).
    std::int64_t EndMs() const;
    // The same comparison for a video picture taken from Frame() earlier, by its time (which
    // travels in its best_effort_timestamp, counted from the file's start).
    bool PictureTimeIsAtOrAfter(std::int64_t pictureTime, std::int64_t ms) const;

    // Whether the program's media budget had no room for what this video needs: its stream
    // analysis had less than its picture limit, or a picture was refused. A file that then does
    // not open, or gives no first picture, is left out for want of memory, not for being
    // unreadable.
    bool OverBudget() const;
    // Whether a picture was refused for the program's budget (decoding then ended with Error).
    bool PicturesOverBudget() const;

    // Asks a running Next() to give up soon (from another thread); it then returns Error.
    void Interrupt();
    // Lets decoding go on after an Interrupt() that a stopped reader no longer needs.
    void ClearInterrupt();
    // Reads of the file from now on end (as at its end) after `bytes` more; -1 for no limit.
    // Used by the thread that opens a file, for the reads it makes before playing.
    void LimitReads(std::int64_t bytes);

private:
    static int ReadIo(void* self, uint8_t* buf, int size);
    static int64_t SeekIo(void* self, int64_t offset, int whence);
    // Opens the file's container and analyses its streams; the played stream (the first video
    // stream when video is wanted) has pictures decoded when `analysePictures`. `unsized`: that
    // stream ended the analysis without a size.
    bool OpenContainer(const QString& path, bool wantVideo, bool analysePictures, bool* unsized);
    bool OpenCodec(int streamIndex, AVCodecContext** ctx);
    bool FindStreams();
    // 1: a frame in m_frame; 0: none waiting; -1: the stream keeps failing.
    int ReceiveFrom(AVCodecContext* ctx, bool isVideo);
    std::int64_t StreamTime(bool isVideo) const;

    int m_fd = -1;                  // the file, read through m_io
    std::int64_t m_readBudget = -1; // see LimitReads
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    std::unique_ptr<CPicturePool> m_pictures; // those of m_video, which it outlives
    int m_videoIndex = -1, m_audioIndex = -1;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    bool m_frameIsVideo = false;
    std::int64_t m_frameTime = 0;     // in the stream's time base, from the file's start
    std::int64_t m_frameLength = 0;   // the same units
    std::int64_t m_nextVideoTime = 0; // guessed time of a video frame without a time stamp
    bool m_draining = false;
    int m_failures = 0;
    std::atomic<bool> m_interrupted{false};
    bool m_readAny = false;
    bool m_analysisCut = false; // see OverBudget
    // Pictures to reserve before the first picture of a video decoder that makes its pictures
    // itself; 0 once reserved, or for any other decoder.
    int m_madePictures = 0;
};

} // namespace vx
