/*
 * Sets up and removes the simulated link for every device test, and offers two helpers for
 * building cell lists and collecting frames. SetUp creates the namespace pair and starts the card
 * cascade from m_specs on the card side. The test thread then enters the host namespace and opens
 * the connection there. TearDown undoes these steps in reverse order.
 */
#include "LinkFixture.h"

void LinkFixture::SetUp()
{
    m_pair = std::make_unique<cardsim::NetnsPair>();
    m_cards = std::make_unique<cardsim::Cascade>(m_specs);
    std::string error;
    ASSERT_TRUE(m_cards->Start(m_pair->CardInterface(), m_pair->CardNetnsPath(), &error)) << error;
    // The thread enters the host namespace before QN_OPenCap, so the adapter name is looked up
    // there.
    m_inHost = std::make_unique<cardsim::NetnsPair::Enter>(m_pair->HostNetnsPath());
    m_link = QN_OPenCap(m_pair->HostInterface().c_str(), m_timeoutMs);
    ASSERT_NE(m_link, nullptr);
}

void LinkFixture::TearDown()
{
    // The link is closed first, then the thread leaves the namespace, the cards stop and the pair
    // is removed.
    QN_CloseCap(m_link);
    m_link = nullptr;
    m_inHost.reset();
    m_cards.reset();
    m_pair.reset();
}

std::vector<CardCell> LinkFixture::Cells(std::initializer_list<int> numbers)
{
    std::vector<CardCell> cells;
    int column = 0;
    for (int n : numbers) {
        CardCell c{};
        c.setNumber(uint8_t(n));
        c.setWidth(64);
        c.setHeight(32);
        // Each column sits 64 pixels to the right, so the third cell starts at x 128.
        c.setX(uint16_t(64 * column));
        c.setColumn(column++);
        cells.push_back(c);
    }
    return cells;
}

std::vector<std::vector<uint8_t>> LinkFixture::FramesWhenSeen(std::size_t count)
{
    // The wait's result is not checked, so fewer than `count` frames may come back. Callers catch
    // this with their size assertions.
    m_cards->WaitForFrames(count, 2000);
    return m_cards->TakeFrames();
}
