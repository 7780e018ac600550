// Simulated receiving cards: a cascade of cards that answers the raw-Ethernet protocol from the
// card side on one network interface, with fault injection per command. Written from the wire
// description alone; it shares nothing with the device library, so a misreading on either side
// shows up against the other.
//
// Wire, as the cards see it: commands come from BC:9A:78:56:34:12 to 12:34:56:78:9A:BC with
// EtherType 0xDEF0; payload bytes 0..9 are 0, 0, 1, card (0 = all), 0x69, 0, 0, class, sub-code,
// mode. Replies go the other way with the same EtherType. A reply carries the card's number in
// payload byte 2 when its type code (byte 15) is 32..254, otherwise in byte 3; bytes 9..10 hold
// the card's version word and byte 16 its variant.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cardsim {

struct CardSpec {
    // 0/255, 1..31 or 32..254: the three families. 0x11, a second-family card with 1 GB of
    // memory, can store programs (0x10 and 0x20, the cards without memory, cannot).
    uint8_t typeCode = 0x11;
    uint8_t variant = 0;
    uint16_t version = 0x0102;
    // Tile size the card cuts its picture into until a parameter block sets it (bytes 240, 241).
    uint8_t tileWidth = 32;
    uint8_t tileHeight = 16;
};

// What a card does wrong with a matching command.
enum class Fault {
    Silent,    // the command is lost: not stored, not answered
    WrongCard, // answered with another card's number
    Runt,      // answered with a frame cut after 10 payload bytes
    Late,      // answered after delayMs
    Stale,     // answered, and the same answer sent again after delayMs
    Noise,     // frames of other stations (other sender, other type, garbage) before the answer
    Short,     // answered with the frame cut to 600 bytes (a read reply loses its block's end)
};

// Everything a card has stored. Byte arrays hold exactly what arrived on the wire.
struct CardState {
    uint8_t number = 0; // 0: no number, the card answers nothing
    CardSpec model;
    std::array<uint8_t, 256> params{}; // parameter block, payload bytes 10..265
    uint8_t paramsMode = 0;
    int paramsWrites = 0;
    std::array<uint8_t, 2> shortParams{}; // short form: payload bytes 10, 11
    uint8_t shortMode = 0;
    int shortWrites = 0;
    std::array<std::array<uint8_t, 512>, 3> gamma{}; // red, green, blue tables as sent
    std::array<uint8_t, 3> gammaMode{};
    std::array<int, 3> gammaWrites{};
    std::array<uint8_t, 8192> wiring{};
    std::array<int, 16> wiringWrites{};
    uint8_t wiringMode = 0;
    std::array<uint8_t, 16384> paramImage{}; // stored parameter file image (0xFF when empty)
    int polls = 0;

    // Bitmap frames. The card's picture is its grid of tiles, columns x tile width by rows x tile
    // height, top-down rows of blue, green, red. Segments sent without acknowledgement go into
    // the staged picture at once; acknowledged ones wait for the apply poll. The staged picture
    // is shown when a segment marked for showing is taken in.
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::vector<uint8_t> staged;
    std::vector<uint8_t> shown;
    int segments = 0;         // segment frames taken in (drops excluded)
    int rejectedSegments = 0; // segment frames to this card whose header or filling did not add up
    int shows = 0;            // times the staged picture was shown
    int groupsApplied = 0;    // apply polls that took in acknowledged segments
    uint32_t lastRunning = 0;
    int storedFrames = 0;    // acknowledged frames taken in whole (see Cascade::StoredFrames)
    uint32_t lastStored = 0; // number of the latest whole frame marked as the program's last
    int storedPrograms = 0;  // times a frame marked as the program's last was taken in whole
    int lastStoredHeld = 0;  // of frames 1..lastStored, those held whole when it was taken in

    // Firmware: the image as written by data blocks (offset from the start of the data), the
    // header bytes of the end frame, and which steps arrived.
    std::vector<uint8_t> firmware;
    std::array<uint8_t, 6> firmwareHeader{};
    int firmwareStarts = 0;
    int firmwareBlocks = 0;
    int firmwareEnds = 0;
};

// A frame of a stored program as the card took it in: acknowledged segments carry the frame's
// number, and the card keeps each frame once every segment of it has been taken in.
struct StoredFrame {
    uint32_t number = 0; // 1-based, from the segments' frame number - 1
    bool last = false;   // its final segment carried the show mark: the program's end
    int takes = 1;       // times the whole frame was taken in (a repeated send stores it again)
    int width = 0;       // the card's picture, as CardState's: top-down rows of blue, green, red
    int height = 0;
    std::vector<uint8_t> picture;
};

class Cascade {
public:
    explicit Cascade(std::vector<CardSpec> cards);
    ~Cascade();
    Cascade(const Cascade&) = delete;
    Cascade& operator=(const Cascade&) = delete;

    // Starts answering on the interface. With netnsPath (e.g. /run/netns/<name>) the cascade's
    // thread enters that network namespace first. Cards are numbered 1..N in cascade order until
    // a cascade table arrives.
    bool Start(const std::string& interfaceName, const std::string& netnsPath = {}, std::string* error = nullptr);
    void Stop();

    // The next `count` commands of this class and sub-code to the card with this number go wrong.
    void InjectFault(uint8_t cardNumber, uint8_t cls, uint8_t sub, Fault kind, int count = 1, int delayMs = 0);
    void ClearFaults();
    // The card drops its segment frame with this running number: `count` times, or always when
    // count is negative.
    void DropSegment(uint8_t cardNumber, uint32_t runningNumber, int count = 1);

    std::size_t Size() const;
    CardState Card(std::size_t position) const;
    std::optional<std::size_t> PositionOf(uint8_t number) const;

    // The stored frames of the card at this position, by ascending number; a frame some of
    // whose segments never arrived is not among them.
    std::vector<StoredFrame> StoredFrames(std::size_t position) const;
    void ClearStoredFrames();

    // Frames seen on the interface with the command or filler EtherType, in arrival order.
    void SetRecording(bool on);
    std::vector<std::vector<uint8_t>> TakeFrames();
    // Waits until at least n frames are recorded; false on time-out.
    bool WaitForFrames(std::size_t n, int timeoutMs);
    // Frames the cards have put on the wire: answers, their late or repeated copies and noise.
    // WaitForSent waits until at least n have gone out; false on time-out.
    std::size_t FramesSent() const;
    bool WaitForSent(std::size_t n, int timeoutMs);
    // Waits until every answer due by now (not one held back on purpose) has gone out; false
    // on time-out.
    bool WaitForDueAnswers(int timeoutMs);

private:
    struct FaultRule {
        uint8_t card, cls, sub;
        Fault kind;
        int count;
        int delayMs;
    };
    struct DropRule {
        uint8_t card;
        uint32_t running;
        int count;
    };
    // An acknowledged segment waiting for the apply poll.
    struct HeldSegment {
        std::array<uint8_t, 794> payload;
    };
    // Per card: the acknowledged segments of the open group, keyed by running number. The group
    // window is the four running numbers from the first segment after a poll; older segments
    // outside it are dropped when the window moves.
    struct StreamState {
        std::map<uint32_t, HeldSegment> held;
        uint32_t base = 0;
        bool rebase = true;
    };
    // Per card: the stored frame whose segments are being taken in.
    struct FrameAssembly {
        uint32_t number = 0;
        bool open = false;
        bool last = false;
        int width = 0, height = 0;
        std::vector<uint8_t> picture;
        std::vector<bool> taken; // by segment index within the frame
        std::size_t count = 0;
    };
    struct Delayed {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> frame;
    };

    void Run();
    void OnFrame(const uint8_t* frame, std::size_t length);
    void OnCommand(const uint8_t* payload, std::size_t length);
    std::optional<FaultRule> TakeFault(uint8_t card, uint8_t cls, uint8_t sub);
    void OnSegment(const uint8_t* payload, std::size_t length);
    bool TakeDrop(uint8_t card, uint32_t running);
    void StoreSegment(CardState& card, const uint8_t* payload);
    void AssembleStored(std::size_t position, const uint8_t* payload);
    static bool SegmentWellFormed(const CardState& card, const uint8_t* payload);
    void ApplyHeld(std::size_t position, bool onlyListed, const uint32_t* listed);
    bool HoldsRound(std::size_t position, uint32_t running) const;
    uint8_t RoundStatus(std::size_t position, int k) const;
    void OnFirmware(CardState& card, const uint8_t* payload, std::size_t length);
    void Send(const std::vector<uint8_t>& frame);
    void SendDue();

    mutable std::mutex m_mutex;
    std::condition_variable m_framesCv;
    std::vector<CardState> m_cards;
    std::vector<FaultRule> m_faults;
    std::vector<DropRule> m_drops;
    std::vector<StreamState> m_streams;
    std::vector<FrameAssembly> m_assembly;
    std::vector<std::map<uint32_t, StoredFrame>> m_stored;
    std::deque<Delayed> m_delayed;
    std::vector<std::vector<uint8_t>> m_frames;
    bool m_recording = true;
    std::size_t m_sent = 0;
    std::size_t m_sending = 0; // taken from m_delayed, not sent yet

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_socket = -1;
    int m_wake = -1;
};

} // namespace cardsim
