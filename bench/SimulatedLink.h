// The benchmarks' simulated screen: receiving cards on the far end of a veth pair in a network
// namespace of their own, and the device library's link to them from the host end. While it
// lives, the calling thread works in the host namespace.
#pragma once

#include "devicelink/QuendoDll.h"
#include "tools/cardsim/CardSim.h"
#include "tools/cardsim/NetnsPair.h"

#include <optional>
#include <string>
#include <vector>

struct SimulatedLink {
    explicit SimulatedLink(int cards) : cascade{std::vector<cardsim::CardSpec>(std::size_t(cards))} {}

    // Starts the cards and opens the link from the host end; null with `error` set when either
    // fails. The caller closes the link.
    CWinpcap* Open(std::string* error)
    {
        if (!cascade.Start(pair.CardInterface(), pair.CardNetnsPath(), error))
            return nullptr;
        inHost.emplace(pair.HostNetnsPath());
        CWinpcap* link = QN_OPenCap(pair.HostInterface().c_str(), 200);
        if (!link)
            *error = "cannot open the adapter";
        return link;
    }

    cardsim::NetnsPair pair;
    cardsim::Cascade cascade;
    std::optional<cardsim::NetnsPair::Enter> inHost;
};
