// A device library connection to simulated cards over a veth pair: the cards answer in one
// network namespace, the test thread works in another (so adapter listings see only the veth).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devicelink/QuendoDll.h"
#include "tools/cardsim/CardSim.h"
#include "tools/cardsim/NetnsPair.h"

class LinkFixture : public ::testing::Test {
protected:
    // Five cards of the first family unless a test sets m_specs before SetUp.
    void SetUp() override;
    void TearDown() override;

    // Cells with these card numbers, one row.
    static std::vector<CardCell> Cells(std::initializer_list<int> numbers);
    // The frames the cards saw (command and filler EtherTypes) once `count` have arrived.
    std::vector<std::vector<uint8_t>> FramesWhenSeen(std::size_t count);

    std::vector<cardsim::CardSpec> m_specs = std::vector<cardsim::CardSpec>(5);
    // Generous enough for the simulated cards to answer on a loaded machine under the sanitizers.
    int m_timeoutMs = 250;
    std::unique_ptr<cardsim::NetnsPair> m_pair;
    std::unique_ptr<cardsim::Cascade> m_cards;
    std::unique_ptr<cardsim::NetnsPair::Enter> m_inHost;
    CWinpcap* m_link = nullptr;
};
