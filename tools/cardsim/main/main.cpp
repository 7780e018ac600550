// cardsim: simulated receiving cards answering on a network interface until interrupted.
//
//   cardsim --interface NAME [--netns NAME] [--cards N] [--type CODE] [--variant V] [--version W]
//
// Cards are numbered 1..N until a cascade table arrives. Numbers may be given in decimal or 0x hex.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

} // namespace

int main(int argc, char** argv)
{
    std::string iface, netns;
    long cards = 1, type = 0x10, variant = 0, version = 0x0102;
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
    std::printf("cardsim: %ld card(s) answering on %s\n", cards, iface.c_str());
    std::fflush(stdout);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cascade.Stop();
    return 0;
}
