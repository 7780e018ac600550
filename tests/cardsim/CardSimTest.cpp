// The simulated cards on their own, spoken to with raw frames from the other end of the veth.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <thread>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "devicelink/QuendoDll.h"
#include "hardware/ScreenCalc.h"
#include "platform/sys/ControllerModel.h"
#include "tests/support/DeviceTestGuard.h"
#include "tools/cardsim/CardSim.h"
#include "tools/cardsim/NetnsPair.h"

// Passed to posix_spawn so that the child runs with this process's environment.
extern char** environ;

namespace {

using Frame = std::vector<uint8_t>;

// A raw packet socket on the host end of the pair.
class RawPort {
public:
    // Opens a raw packet socket for all protocols and binds it to the interface; a failed socket
    // or bind throws.
    explicit RawPort(const std::string& iface)
    {
        m_fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
        sockaddr_ll sll{};
        sll.sll_family = AF_PACKET;
        sll.sll_protocol = htons(ETH_P_ALL);
        sll.sll_ifindex = int(if_nametoindex(iface.c_str()));
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&sll), sizeof sll) != 0)
            throw std::runtime_error("raw socket");
    }
    ~RawPort() { ::close(m_fd); }

    // Builds a frame of a 14-byte header, a 10-byte command and `rest`, padded with zeros to at
    // least `payloadLength`; the default of 46 gives a 60-byte frame. For a 256-byte rest the size
    // is 14 + max(46, 266) = 280.
    void Command(uint8_t card, uint8_t cls, uint8_t sub, uint8_t mode, std::vector<uint8_t> rest = {},
                 std::size_t payloadLength = 46)
    {
        Frame f(14 + std::max(payloadLength, 10 + rest.size()), 0);
        // Copied as is; Reply recognises replies by their bytes 6 to 11 matching this header's
        // first six bytes.
        const uint8_t head[14] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0xDE, 0xF0};
        std::memcpy(f.data(), head, 14);
        // The card number sits at payload byte 3, and the class, sub-command and mode sit at bytes
        // 7, 8 and 9.
        const uint8_t cmd[10] = {0, 0, 1, card, 0x69, 0, 0, cls, sub, mode};
        std::memcpy(f.data() + 14, cmd, 10);
        // Extra bytes start at payload byte 10; the cascade table and the block data use this.
        std::copy(rest.begin(), rest.end(), f.begin() + 24);
        // A short send fails the test, but only returns from this helper.
        ASSERT_EQ(::send(m_fd, f.data(), f.size(), 0), ssize_t(f.size()));
    }

    void Raw(const Frame& f) { ASSERT_EQ(::send(m_fd, f.data(), f.size(), 0), ssize_t(f.size())); }

    // The next reply from the cards' address, or none within the time.
    std::optional<Frame> Reply(int timeoutMs = 3000)
    {
        // The deadline is fixed once; each poll waits only for the time left, and frames that do
        // not match are skipped.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Frame buf(2048);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd p{m_fd, POLLIN, 0};
            // On a poll timeout or error the loop re-checks the time left, and ends once it
            // reaches zero.
            if (::poll(&p, 1, int(left)) <= 0)
                continue;
            sockaddr_ll from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            const uint8_t card[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
            // A packet socket also sees the frames it sends itself, so outgoing ones are dropped;
            // a match needs a full header and the cards' source address.
            if (n >= 14 && from.sll_pkttype != PACKET_OUTGOING && std::memcmp(buf.data() + 6, card, 6) == 0)
                return Frame(buf.begin(), buf.begin() + n);
        }
    }

private:
    int m_fd = -1;
};

class CardSimDeviceTest : public ::testing::Test {
protected:
    // Needs root. The host namespace is entered before the port opens, so the socket belongs to
    // it; members are destroyed in reverse order, so the cards stop before the port closes and the
    // namespaces are left before the pair goes.
    void SetUp() override
    {
        DEVICE_TEST_NEEDS_ROOT();
        m_pair = std::make_unique<cardsim::NetnsPair>();
        m_inHost = std::make_unique<cardsim::NetnsPair::Enter>(m_pair->HostNetnsPath());
        m_port = std::make_unique<RawPort>(m_pair->HostInterface());
    }
    // Starts the cascade on the card end of the pair, inside the card namespace; the error text
    // becomes the failure message.
    void Start(std::vector<cardsim::CardSpec> specs)
    {
        m_cards = std::make_unique<cardsim::Cascade>(std::move(specs));
        std::string error;
        ASSERT_TRUE(m_cards->Start(m_pair->CardInterface(), m_pair->CardNetnsPath(), &error)) << error;
    }
    std::unique_ptr<cardsim::NetnsPair> m_pair;
    std::unique_ptr<cardsim::NetnsPair::Enter> m_inHost;
    std::unique_ptr<RawPort> m_port;
    std::unique_ptr<cardsim::Cascade> m_cards;
};

int Number(const Frame& f)
{
    // Where the number sits depends on payload byte 15, the card type: for 32 to 254 it is byte 2,
    // otherwise byte 3. A reply with type 0x50 gives byte 2; one with type 0x10 gives byte 3.
    return f[14 + 15] >= 32 && f[14 + 15] <= 254 ? f[14 + 2] : f[14 + 3];
}

} // namespace

TEST_F(CardSimDeviceTest, RepliesCarryNumberTypeVariantAndVersionByFamily)
{
    // The first card's three spec values come back in payload bytes 15 and 16 and in bytes 9 and
    // 10.
    Start({{0x10, 0x07, 0x1234}, {0x50, 0x08, 0x5678}});
    m_port->Command(1, 0xF4, 0x0C, 0);
    auto r = m_port->Reply();
    ASSERT_TRUE(r);
    // A minimum frame: 14 header bytes and 46 payload bytes.
    EXPECT_EQ(r->size(), 60u);
    EXPECT_EQ((*r)[14 + 3], 1);
    // Bytes 9 and 10 form a little-endian 16-bit value.
    EXPECT_EQ((*r)[14 + 9] | ((*r)[14 + 10] << 8), 0x1234);
    EXPECT_EQ((*r)[14 + 15], 0x10);
    EXPECT_EQ((*r)[14 + 16], 0x07);

    m_port->Command(2, 0xF4, 0x0C, 0);
    r = m_port->Reply();
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[14 + 2], 2) << "third family: number in byte 2";
    EXPECT_NE((*r)[14 + 3], 2);
}

TEST_F(CardSimDeviceTest, CascadeTableRenumbersAndBroadcastPollsAnswerInCascadeOrder)
{
    Start(std::vector<cardsim::CardSpec>(3));
    // The table is indexed by cascade position: the first card becomes 7, the second 0 and the
    // third 3.
    std::vector<uint8_t> table(256, 0);
    table[0] = 7;
    table[1] = 0; // no number: answers nothing
    table[2] = 3;
    m_port->Command(0, 0xF4, 0x08, 0, table);
    EXPECT_FALSE(m_port->Reply(100)) << "the cascade table is not answered";

    // A poll to card 0 is answered by every numbered card in cascade order; the card numbered 0
    // stays silent.
    m_port->Command(0, 0xF4, 0x0C, 0);
    auto a = m_port->Reply();
    auto b = m_port->Reply();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Number(*a), 7);
    EXPECT_EQ(Number(*b), 3);
    EXPECT_FALSE(m_port->Reply(100));

    m_port->Command(0, 0xF4, 0x0C, 0, {3}); // byte 10 names the card that answers
    a = m_port->Reply();
    ASSERT_TRUE(a);
    EXPECT_EQ(Number(*a), 3);
    EXPECT_FALSE(m_port->Reply(100));
}

TEST_F(CardSimDeviceTest, StoredParameterFileBlocksAreReadBackInLongReplies)
{
    Start(std::vector<cardsim::CardSpec>(1));
    // The payload is the block index, the block count, then 512 data bytes.
    std::vector<uint8_t> write(2 + 512);
    write[0] = 5;  // block index
    write[1] = 32; // block count
    for (int i = 0; i < 512; ++i)
        write[2 + std::size_t(i)] = uint8_t(i ^ 0x5A);
    m_port->Command(1, 0xF4, 0x0D, 0x47, write);
    ASSERT_TRUE(m_port->Reply());

    // The read-back command sends the same index and count.
    m_port->Command(1, 0xF4, 0x0D, 0x74, {5, 32});
    auto r = m_port->Reply();
    ASSERT_TRUE(r);
    ASSERT_GE(r->size(), 600u);
    // Read-back data starts at payload byte 78 of the reply.
    EXPECT_TRUE(std::equal(write.begin() + 2, write.end(), r->begin() + 14 + 78));

    // Block 0 was never written.
    m_port->Command(1, 0xF4, 0x0D, 0x74, {0, 32});
    r = m_port->Reply();
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[14 + 78], 0xFF) << "an empty store reads as 0xFF";
}

TEST_F(CardSimDeviceTest, FaultsApplyToTheirCommandCountTimes)
{
    Start(std::vector<cardsim::CardSpec>(2));
    std::vector<uint8_t> block(256, 0x33);
    // The fault hits card 1's next 0xFE/0x01 command once; Card() indexes from 0, so card number 1
    // is Card(0).
    m_cards->InjectFault(1, 0xFE, 0x01, cardsim::Fault::Silent, 1);
    m_port->Command(1, 0xFE, 0x01, 0, block);
    EXPECT_FALSE(m_port->Reply(100));
    EXPECT_EQ(m_cards->Card(0).paramsWrites, 0) << "a lost command is not stored";
    m_port->Command(1, 0xFE, 0x01, 0, block);
    EXPECT_TRUE(m_port->Reply());
    EXPECT_EQ(m_cards->Card(0).params[0], 0x33);

    // A runt reply is only the header and the 10-byte command: 24 bytes.
    m_cards->InjectFault(2, 0xF4, 0x0C, cardsim::Fault::Runt, 1);
    m_port->Command(2, 0xF4, 0x0C, 0);
    auto r = m_port->Reply();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 24u);

    // The reply is held for 250 ms, so it misses a 150 ms wait and arrives within the next 400 ms.
    m_cards->InjectFault(2, 0xF4, 0x0C, cardsim::Fault::Late, 1, 250);
    m_port->Command(2, 0xF4, 0x0C, 0);
    EXPECT_FALSE(m_port->Reply(150));
    EXPECT_TRUE(m_port->Reply(400));

    // The reply comes, then a second copy of it.
    m_cards->InjectFault(2, 0xF4, 0x0C, cardsim::Fault::Stale, 1, 50);
    m_port->Command(2, 0xF4, 0x0C, 0);
    EXPECT_TRUE(m_port->Reply());
    EXPECT_TRUE(m_port->Reply()) << "the copy";
}

TEST_F(CardSimDeviceTest, CommandLineProgramAnswersUntilTerminated)
{
    // CARDSIM_PROGRAM is the executable's path, set at build time.
    const std::string program = CARDSIM_PROGRAM;
    std::vector<std::string> args = {
        program,  "--interface", m_pair->CardInterface(), "--netns", m_pair->CardNetns(), "--cards", "2",
        "--type", "0x40"};
    // The pointers point into `args`, which has to outlive the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);

    std::optional<Frame> r;
    // Polls up to 50 times at 100 ms each, about five seconds, while the program starts.
    for (int i = 0; i < 50 && !r; ++i) { // until the program is up
        m_port->Command(2, 0xF4, 0x0C, 0);
        r = m_port->Reply(100);
    }
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[14 + 2], 2);
    EXPECT_EQ((*r)[14 + 15], 0x40);

    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    pid_t bad = 0;
    std::string badArg = "--cards";
    std::string zero = "0";
    // The program path, the interface and "--cards 0"; the program is expected to reject this and
    // exit with status 2.
    char* badArgv[] = {args[0].data(), args[1].data(), args[2].data(), badArg.data(), zero.data(), nullptr};
    ASSERT_EQ(posix_spawn(&bad, program.c_str(), nullptr, nullptr, badArgv, environ), 0);
    ::waitpid(bad, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

namespace {

// The command-line program, started with these arguments, its standard output read through a
// pipe.
class CardSimProgram {
public:
    // Prepends the program path and runs it with its standard output on a pipe. Both pipe ends are
    // close-on-exec, but dup2 gives the child a descriptor 1 without that flag, so only the output
    // survives exec. The parent closes the write end, so reads see end of file when the child
    // exits.
    explicit CardSimProgram(std::vector<std::string> args)
    {
        args.insert(args.begin(), CARDSIM_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // argv[0] is the program path just prepended.
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
        if (rc != 0)
            throw std::runtime_error("spawn");
    }
    ~CardSimProgram()
    {
        Stop();
        ::close(m_out);
    }

    // Reads the output until this line comes; false when it did not come within the time.
    bool WaitForLine(const std::string& line, int timeoutMs)
    {
        // Complete lines already buffered are handled before any new read, since one read can
        // bring several. Each line is kept in m_lines, a partial line stays in m_pending, and
        // lines after a match wait for the next call. Returns false on timeout, end of file or a
        // read error.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (std::size_t at; (at = m_pending.find('\n')) != std::string::npos;) {
                m_lines.push_back(m_pending.substr(0, at));
                m_pending.erase(0, at + 1);
                if (m_lines.back() == line)
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{m_out, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
                return false;
            char buf[512];
            const ssize_t n = ::read(m_out, buf, sizeof buf);
            // Zero means the program closed its output, usually by exiting.
            if (n <= 0)
                return false;
            m_pending.append(buf, std::size_t(n));
        }
    }
    // Every line read so far, for a failure's message.
    std::string Lines() const
    {
        std::string all;
        for (const std::string& l : m_lines)
            all += l + "\n";
        return all;
    }
    // Ends the program as Ctrl+C does; its exit status.
    int Stop()
    {
        // Only the first call signals and reaps; later calls return the stored status.
        if (m_pid > 0) {
            ::kill(m_pid, SIGINT);
            ::waitpid(m_pid, &m_status, 0);
            m_pid = 0;
        }
        return m_status;
    }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    // Stays -1 until Stop has reaped the program.
    int m_status = -1;
    // Bytes read that do not end in a newline yet.
    std::string m_pending;
    std::vector<std::string> m_lines;
};

} // namespace

// The program as the README starts it, with no card type: its cards have memory, so the program's
// send finds room for a program in them; they store one the device library sends, and the
// program prints a line for it and, every five seconds, the frames the cards have shown.
TEST_F(CardSimDeviceTest, CommandLineCardsStoreProgramsByDefaultAndSayWhatArrived)
{
    CardSimProgram sim({"--interface", m_pair->CardInterface(), "--netns", m_pair->CardNetns()});
    // The printed line shows the defaults: one card of type 0x11.
    ASSERT_TRUE(sim.WaitForLine("cardsim: 1 card(s) of type 0x11 answering on " + m_pair->CardInterface(), 5000))
        << sim.Lines();
    CWinpcap* link = QN_OPenCap(m_pair->HostInterface().c_str(), 200);
    ASSERT_NE(link, nullptr);
    uint16_t answer[2] = {0, 0};
    // The low byte of answer[1] is used as the card's type code.
    EXPECT_TRUE(QN_SearchController(link, 1, answer));
    // A card of 32 x 16 pixels in modules of 16 x 16 at 30 frames a second holds minutes.
    const int memory = GetControllerMemoryGB(answer[1] & 0xFF);
    EXPECT_GE(CalcMaxRecordSeconds(32, 30, 16, 16, 16, memory), 60u) << "type code " << (answer[1] & 0xFF);

    // A stored program of three frames (acknowledged, the last one shown), then two live frames.
    CardCell cell{};
    cell.setNumber(1);
    cell.setWidth(32);
    cell.setHeight(16);
    // Three bytes per pixel for 32 by 16 pixels.
    const std::vector<uint8_t> pixels(std::size_t(32 * 16 * 3), 0x40);
    // Width in the low byte and height in the high byte: 32 | 16 << 8 gives 0x1020.
    const uint16_t tile = 32 | 16 << 8;
    int round = 0;
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(QN_SendBmp(link, 1, k, k == 3, pixels.data(), 32, 16, tile, &cell, 1, 1, 12, &round)) << k;
    EXPECT_TRUE(sim.WaitForLine("cardsim: card 1 stored a program of 3 frames, 32 x 16 pixels", 3000)) << sim.Lines();
    for (int k = 1; k <= 2; ++k)
        EXPECT_TRUE(QN_SendBmp(link, 0, k, 1, pixels.data(), 32, 16, tile, &cell, 1, 1, 12, nullptr)) << k;
    QN_CloseCap(link);
    // The report comes every five seconds, so 11 seconds leaves room for two periods.
    EXPECT_TRUE(sim.WaitForLine("cardsim: frames shown so far, card 1: 3", 11000)) << sim.Lines();
    // SIGINT should end the program with status 0.
    const int status = sim.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

namespace {

// A well-formed fast segment frame to card 1 with 32x16 tiles (S = 2): frame 5, tile column 1 of
// 2, row 0 of 1, segment 1 (the tile's last 768 bytes), the card's last segment with the show mark.
Frame GoodSegment()
{
    // The payload is 794 bytes: a 26-byte segment header and 768 bytes of data.
    Frame f(14 + 794, 0);
    const uint8_t head[14] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0xDE, 0xF0};
    std::memcpy(f.data(), head, 14);
    uint8_t* p = f.data() + 14;
    // Only 21 of the 26 header bytes are given, and the rest start as zero; bytes 21 to 24 take
    // the running number below.
    const uint8_t seg[26] = {0x1A, 3, 1, 1, ':', 0, 0, 0, 0, 4, 0, 0, 0, 1, 1, 0, 0, 1, 1, 'G', 'G'};
    std::memcpy(p, seg, sizeof seg);
    // ((4 * 1 + 0) * 2 + 1) * 2 + 1 = (9) * 2 + 1 = 19, written little-endian into payload bytes
    // 21 to 24.
    const uint32_t running = ((4 * 1 + 0) * 2 + 1) * 2 + 1;
    for (int i = 0; i < 4; ++i)
        p[21 + i] = uint8_t(running >> (8 * i));
    // Each data byte is the low byte of its payload offset, so the first one, at offset 26, holds
    // 26.
    for (int i = 26; i < 794; ++i)
        p[i] = uint8_t(i);
    return f;
}

} // namespace

TEST_F(CardSimDeviceTest, SegmentFramesAreTakenInOnlyWhenTheirHeaderAddsUp)
{
    Start({cardsim::CardSpec{}});
    // Each case changes one payload byte of an otherwise good segment.
    struct Case {
        const char* what;
        std::size_t at; // payload byte
        uint8_t value;
    } const broken[] = {
        {"second byte", 1, 2},     {"mode mark", 4, 'X'},
        {"reserved byte", 6, 1},   {"column beyond the grid", 13, 2},
        {"segment count", 18, 2},  {"segment beyond the tile", 17, 2},
        {"running number", 21, 0}, {"last-segment mark", 19, 0},
        {"byte 25", 25, 1},
    };
    for (const Case& c : broken) {
        Frame f = GoodSegment();
        f[14 + c.at] = c.value;
        m_port->Raw(f);
    }
    // Cut to 59 bytes, one short of a minimum frame; it is not in `broken`, so it must not add to
    // the rejected count.
    Frame runt = GoodSegment();
    runt.resize(59);
    m_port->Raw(runt);
    m_port->Raw(GoodSegment());
    // Waits up to 100 times 5 ms for the good segment to be taken in.
    for (int i = 0; i < 100 && m_cards->Card(0).segments == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const cardsim::CardState card = m_cards->Card(0);
    EXPECT_EQ(card.segments, 1);
    EXPECT_EQ(card.rejectedSegments, int(std::size(broken)));
    EXPECT_EQ(card.shows, 1);
    // The segment's bytes land in the second half of tile column 1.
    ASSERT_EQ(card.shown.size(), std::size_t(64 * 16 * 3));
    // 768 bytes are 8 rows of 32 RGB pixels, so the segment starts at row 8, column 32: offset 8 *
    // 64 * 3 + 32 * 3, holding the first data byte, 26.
    EXPECT_EQ(card.shown[std::size_t(8 * 64 * 3 + 32 * 3)], uint8_t(26));
}
