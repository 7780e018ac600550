// Simulated receiving cards on a veth pair: the cards answer in one network namespace, the
// calling thread works in the other (so adapter listings see only the veth), and a device
// library connection to them is open. Needs root: its users are device tests, whose SetUp
// starts with DEVICE_TEST_NEEDS_ROOT() (DeviceTestGuard.h).
#pragma once

#include "devicelink/QuendoDll.h"
#include "tools/cardsim/CardSim.h"
#include "tools/cardsim/NetnsPair.h"

#include <memory>
#include <string>
#include <vector>

class SimulatedCards {
public:
    // Makes the namespaces, starts the cards and opens the connection with the reply time-out.
    // False with `error` set when any of it fails (the object then holds what was made).
    bool Start(const std::vector<cardsim::CardSpec>& specs, int replyTimeoutMs, std::string* error);
    // Closes the connection, stops the cards and leaves and removes the namespaces.
    void Stop();
    ~SimulatedCards() { Stop(); }

    CWinpcap* Link() const { return m_link; }
    // Hands the open connection over to the caller (who closes it); Link() is null afterwards.
    CWinpcap* TakeLink();
    const std::string& HostInterface() const { return m_pair->HostInterface(); }
    cardsim::Cascade& Cards() { return *m_cards; }
    cardsim::NetnsPair& Pair() { return *m_pair; }
    // Stops the cards and starts a new cascade of `specs` on the same pair; the link stays open.
    bool RestartCards(const std::vector<cardsim::CardSpec>& specs, std::string* error);

    // The frames the cards saw (command and filler EtherTypes) once `count` have arrived.
    std::vector<std::vector<uint8_t>> FramesWhenSeen(std::size_t count);

    // Cells of 64 x 32 side by side in one row, with these card numbers.
    static std::vector<CardCell> Cells(std::initializer_list<int> numbers);

private:
    std::unique_ptr<cardsim::NetnsPair> m_pair;
    std::unique_ptr<cardsim::Cascade> m_cards;
    std::unique_ptr<cardsim::NetnsPair::Enter> m_inHost;
    CWinpcap* m_link = nullptr;
};
