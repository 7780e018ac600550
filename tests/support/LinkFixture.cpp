/*
 * Starts simulated cards reachable over m_link for each device test and stops them afterwards.
 * FramesSentSoFar relies on a search to wait for the cascade, then removes that search's frames.
 */
#include "tests/support/LinkFixture.h"

#include "tests/support/DeviceTestGuard.h"

#include <algorithm>
#include <iterator>

void LinkFixture::SetUp()
{
    // A skip returns from SetUp before the simulation starts, and TearDown still calls Stop.
    DEVICE_TEST_NEEDS_ROOT();
    std::string error;
    ASSERT_TRUE(m_sim.Start(m_specs, m_timeoutMs, &error)) << error;
    m_cards = &m_sim.Cards();
    m_link = m_sim.Link();
}

void LinkFixture::AwaitEverythingSent(uint8_t card)
{
    uint16_t out[2] = {};
    EXPECT_TRUE(QN_SearchController(m_link, card, out)) << "card " << int(card) << " did not answer the search";
}

std::vector<std::vector<uint8_t>> LinkFixture::FramesSentSoFar()
{
    AwaitEverythingSent();
    std::vector<std::vector<uint8_t>> frames = m_cards->TakeFrames();
    const auto isSearch = [](const std::vector<uint8_t>& f) {
        return f.size() >= 14 + 10 && f[14 + 3] == 1 && f[14 + 7] == 0xF4 && f[14 + 8] == 0x0C;
    };
    const auto search = std::find_if(frames.rbegin(), frames.rend(), isSearch);
    EXPECT_NE(search, frames.rend()) << "the cards did not see the search";
    // The frames from the last search frame to the end are erased; earlier searches stay.
    if (search != frames.rend())
        frames.erase(std::prev(search.base()), frames.end());
    return frames;
}

void LinkFixture::TearDown()
{
    m_sim.Stop();
    m_cards = nullptr;
    m_link = nullptr;
}
