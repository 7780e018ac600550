// Plays one video or audio file and delivers its pictures on request into a surface at the
// area size. Two modes:
//
// - Own-renderer mode (live play, background music, probing the duration): a decoder thread
//   runs on the media clock, plays the sound, and keeps the latest picture that is due; a frame
//   request draws that picture, converted and scaled only then. With SoundOnly (music), the
//   file's pictures are left alone.
// - Sample-grabber mode (GrabberMode = 1, offline rendering): exactly one picture per output
//   frame. Output frame k (1, 2, ...) shows the first picture whose time is at or after
//   k x 1000 / FrameRate ms after the range start, however slowly frames are requested. A
//   decoder thread prepares the next picture while the current one is taken, never more.
//   When the file ends first, the last picture repeats at once.
//
// Life: CreateGraph, set the mode and FrameRate, BuildGraph, SetRange, Run, then per frame
// IsFinished and GrabFrame; the destructor releases everything. A player plays one file.
#pragma once

#include "platform/gdi/Surface.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace vx {

// Events that NextEvent reports.
enum : int {
    EC_COMPLETE = 1, // the file has played to its end
    EC_USERABORT = 2,
    EC_ERRORABORT = 3, // the stream broke off (read or decoding error)
};

class CVideoPlayer {
public:
    CVideoPlayer();
    ~CVideoPlayer();
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;

    // Prepares the player; true when it can build.
    bool CreateGraph();
    // Opens the file for the mode and checks that it decodes. 0 on success, else a negative
    // code also kept in LastError:
    //   -3  CreateGraph was not called
    //   -4  own-renderer mode: the file cannot be opened or has no stream that decodes (with
    //       SoundOnly, no sound that decodes)
    //   -5  sample-grabber mode without a positive FrameRate
    //   -8  sample-grabber mode: the file cannot be opened
    //   -9  sample-grabber mode: the file has no video stream that decodes
    //   -11 sample-grabber mode: the picture buffers for width x height cannot be made
    //   -12 the program's media budget has no room for the video's pictures
    int BuildGraph(const QString& path, int width, int height);
    // The range in 100-ns units. Seeks to start and pauses; in sample-grabber mode EndFrame =
    // (stop - start) x FrameRate / 10^7 and the next frame is 1. In own-renderer mode the first
    // picture at or after start is ready at once; the file then plays to its end. Returns 1.
    int SetRange(std::int64_t start, std::int64_t stop);
    // Starts or resumes playing. 0 without a built player, else 1.
    int Run();
    void PauseGraph();
    // Ends decoding (Run goes on from there in own-renderer mode; in sample-grabber mode later
    // frames repeat the last picture until the next SetRange).
    void StopGraph();
    // Takes one pending event without waiting: EC_COMPLETE, EC_ERRORABORT, or -1 for none.
    int NextEvent();
    // Own-renderer mode: the file has played to its end or broke off. Sample-grabber mode:
    // FrameNumber > EndFrame, or the stream broke off and its last picture was taken; the
    // decoding then stops.
    bool IsFinished();
    // Draws the current picture onto (0, 0, width, height) of dc. Without a picture yet, dc is
    // left as it is. Returns 0.
    int GrabFrame(Surface& dc, int width, int height);
    // Whether the video stopped, or could not start, because the program's media budget had
    // no room for its pictures.
    bool OverBudget() const;
    // The file's duration in tenths of a second (truncated), -1 when it is not known.
    int GetDuration();
    void ReleaseGraph();

    // Smooth scaling of video pictures (the software setting VideoEffect) for every player;
    // off: nearest neighbour.
    static void SetVideoEffect(int on);

    int LastError = 0;
    std::int64_t StartTime = 0, StopTime = 0;
    int EndFrame = 0;
    int FrameNumber = 0; // sample-grabber mode: the output frame the next GrabFrame delivers
    int FrameRate = 0;   // output frames per second; 0 for music
    int GrabberMode = 0;
    // Own-renderer mode: the file is opened for its sound alone and none of its pictures is
    // decoded (background music from a video file takes nothing from the program's media budget).
    bool SoundOnly = false;
    int TargetWidth = 0, TargetHeight = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> m_d;
};

} // namespace vx
