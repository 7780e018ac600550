// cardsim: simulated receiving cards answering on a network interface until interrupted.
//
//   cardsim --interface NAME [--netns NAME] [--cards N] [--type CODE] [--variant V] [--version W]
//
// Cards are numbered 1..N until a cascade table arrives. Numbers may be given in decimal or 0x hex.
// Without --type the cards are of the default model, which has memory: they store programs.
//
// What reaches the cards is printed on standard output: a line for each program a card stored
// (when the frame marked as the program's last is taken in), and every five seconds, when it
// changed, how many frames each card has shown.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/cardsim/CardSim.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: cardsim --interface NAME [--netns NAME] [--cards N] [--type CODE] "
                 "[--variant V] [--version W]\n");
    return 2;
}

bool ParseNumber(const char* text, long lo, long hi, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 0);
    return errno == 0 && end && *end == 0 && end != text && out >= lo && out <= hi;
}

// What the cards had reported when the last lines were printed.
class Reporter {
public:
    explicit Reporter(std::size_t cards) : m_programs(cards, 0), m_shows(cards, 0) {}

    // A line for each program stored since the last call.
    void Programs(const cardsim::Cascade& cascade)
    {
        for (std::size_t i = 0; i < m_programs.size(); ++i) {
            const cardsim::CardState card = cascade.Card(i);
            if (card.storedPrograms == m_programs[i])
                continue;
            m_programs[i] = card.storedPrograms;
            std::printf("cardsim: card %d stored a program of %u frames, %d x %d pixels", card.number,
                        unsigned(card.lastStored), card.pictureWidth, card.pictureHeight);
            if (card.lastStoredHeld < int(card.lastStored))
                std::printf(" (%d of them incomplete)", int(card.lastStored) - card.lastStoredHeld);
            std::printf("\n");
            std::fflush(stdout);
        }
    }

    // The frames each card has shown, when that changed since the last call.
    void Shows(const cardsim::Cascade& cascade)
    {
        std::string line;
        bool changed = false;
        for (std::size_t i = 0; i < m_shows.size(); ++i) {
            const cardsim::CardState card = cascade.Card(i);
            changed = changed || card.shows != m_shows[i];
            m_shows[i] = card.shows;
            line += (i ? ", card " : " card ") + std::to_string(card.number) + ": " + std::to_string(card.shows);
        }
        if (!changed)
            return;
        std::printf("cardsim: frames shown so far,%s\n", line.c_str());
        std::fflush(stdout);
    }

private:
    std::vector<int> m_programs;
    std::vector<int> m_shows;
};

} // namespace

int main(int argc, char** argv)
{
    const cardsim::CardSpec standard;
    std::string iface, netns;
    long cards = 1, type = standard.typeCode, variant = standard.variant, version = standard.version;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        bool ok = true;
        if (opt == "--interface")
            iface = value;
        else if (opt == "--netns")
            netns = value;
        else if (opt == "--cards")
            ok = ParseNumber(value, 1, 255, cards);
        else if (opt == "--type")
            ok = ParseNumber(value, 0, 255, type);
        else if (opt == "--variant")
            ok = ParseNumber(value, 0, 255, variant);
        else if (opt == "--version")
            ok = ParseNumber(value, 0, 65535, version);
        else
            return Usage();
        if (!ok) {
            std::fprintf(stderr, "cardsim: bad value for %s: %s\n", opt.c_str(), value);
            return 2;
        }
    }
    if (iface.empty())
        return Usage();
    if (netns.find('/') != std::string::npos) {
        std::fprintf(stderr, "cardsim: --netns takes a namespace name\n");
        return 2;
    }

    // Handlers first: a peer may ask the program to end as soon as the first answer went out.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    cardsim::CardSpec model{uint8_t(type), uint8_t(variant), uint16_t(version)};
    cardsim::Cascade cascade(std::vector<cardsim::CardSpec>(std::size_t(cards), model));
    cascade.SetRecording(false);
    std::string error;
    if (!cascade.Start(iface, netns.empty() ? std::string() : "/run/netns/" + netns, &error)) {
        std::fprintf(stderr, "cardsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("cardsim: %ld card(s) of type 0x%02lx answering on %s\n", cards, type, iface.c_str());
    std::fflush(stdout);
    Reporter reporter{std::size_t(cards)};
    constexpr auto kShowsEvery = std::chrono::seconds(5);
    auto nextShows = std::chrono::steady_clock::now() + kShowsEvery;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        reporter.Programs(cascade);
        if (std::chrono::steady_clock::now() >= nextShows) {
            reporter.Shows(cascade);
            nextShows += kShowsEvery;
        }
    }
    cascade.Stop();
    reporter.Programs(cascade);
    reporter.Shows(cascade);
    return 0;
}
