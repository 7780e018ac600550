// A test whose device library connection talks to simulated cards (SimulatedCards.h). Its
// suites are device tests (DeviceTestGuard.h): their names end in DeviceTest.
#pragma once

#include "tests/support/SimulatedCards.h"

#include <gtest/gtest.h>

class LinkFixture : public ::testing::Test {
protected:
    // Five cards of the default model unless a test sets m_specs before SetUp. Skips the test
    // without root; a derived SetUp returns when IsSkipped().
    void SetUp() override;
    void TearDown() override;

    static std::vector<CardCell> Cells(std::initializer_list<int> numbers) { return SimulatedCards::Cells(numbers); }
    std::vector<std::vector<uint8_t>> FramesWhenSeen(std::size_t count) { return m_sim.FramesWhenSeen(count); }
    // Returns once everything the link sent so far has reached the cards: a card answers a
    // search only after the cascade took in what came before it. So "nothing more happened"
    // needs no guessed wait. The search is a poll: ask a card the test does not watch.
    void AwaitEverythingSent(uint8_t card = 1);
    // The frames the cards have seen since the last take, after AwaitEverythingSent, without
    // the search's own frames.
    std::vector<std::vector<uint8_t>> FramesSentSoFar();

    std::vector<cardsim::CardSpec> m_specs = std::vector<cardsim::CardSpec>(5);
    // Generous enough for the simulated cards to answer on a loaded machine under the sanitizers.
    int m_timeoutMs = 250;
    SimulatedCards m_sim;
    cardsim::Cascade* m_cards = nullptr;
    CWinpcap* m_link = nullptr;
};
