// Two network namespaces joined by a veth pair, for talking raw Ethernet between the device
// library (host side) and simulated cards (card side) without touching real adapters. Names are
// unique per process and instance, so tests can run in parallel. Needs root and iproute2.
// Everything is removed when the object is destroyed; namespaces left by a process that died
// are removed by the next instance.
#pragma once

#include <string>

namespace cardsim {

class NetnsPair {
public:
    // Throws std::runtime_error when the namespaces or the pair cannot be made.
    NetnsPair();
    ~NetnsPair();
    NetnsPair(const NetnsPair&) = delete;
    NetnsPair& operator=(const NetnsPair&) = delete;

    const std::string& HostNetns() const { return m_hostNs; }
    const std::string& CardNetns() const { return m_cardNs; }
    std::string HostNetnsPath() const { return "/run/netns/" + m_hostNs; }
    std::string CardNetnsPath() const { return "/run/netns/" + m_cardNs; }
    const std::string& HostInterface() const { return m_hostIf; }
    const std::string& CardInterface() const { return m_cardIf; }

    // Moves the calling thread into a namespace for the guard's lifetime.
    class Enter {
    public:
        explicit Enter(const std::string& netnsPath);
        ~Enter();
        Enter(const Enter&) = delete;
        Enter& operator=(const Enter&) = delete;

    private:
        int m_previous = -1;
    };

private:
    std::string m_hostNs, m_cardNs, m_hostIf, m_cardIf;
};

// Runs iproute2's ip with these arguments (no shell); returns whether it exited with 0.
bool RunIp(std::initializer_list<std::string> args);

} // namespace cardsim
