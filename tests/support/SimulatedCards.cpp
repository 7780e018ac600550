/*
 * Brings up and tears down simulated cards for device tests: Start makes the namespace pair, runs
 * the cascade on the card side, moves the calling thread to the host side and opens the device
 * connection there. Stop undoes these steps in reverse order.
 */
#include "tests/support/SimulatedCards.h"

bool SimulatedCards::Start(const std::vector<cardsim::CardSpec>& specs, int replyTimeoutMs, std::string* error)
{
    m_pair = std::make_unique<cardsim::NetnsPair>();
    m_cards = std::make_unique<cardsim::Cascade>(specs);
    if (!m_cards->Start(m_pair->CardInterface(), m_pair->CardNetnsPath(), error))
        return false;
    // The thread enters the host namespace only now, after the cascade has been started with the
    // card namespace's path.
    m_inHost = std::make_unique<cardsim::NetnsPair::Enter>(m_pair->HostNetnsPath());
    m_link = QN_OPenCap(m_pair->HostInterface().c_str(), replyTimeoutMs);
    if (!m_link && error)
        *error = "the connection to " + m_pair->HostInterface() + " could not be opened";
    return m_link != nullptr;
}

bool SimulatedCards::RestartCards(const std::vector<cardsim::CardSpec>& specs, std::string* error)
{
    m_cards.reset();
    m_cards = std::make_unique<cardsim::Cascade>(specs);
    return m_cards->Start(m_pair->CardInterface(), m_pair->CardNetnsPath(), error);
}

void SimulatedCards::Stop()
{
    QN_CloseCap(m_link);
    m_link = nullptr;
    m_inHost.reset();
    m_cards.reset();
    m_pair.reset();
}

CWinpcap* SimulatedCards::TakeLink()
{
    CWinpcap* link = m_link;
    m_link = nullptr;
    return link;
}

std::vector<std::vector<uint8_t>> SimulatedCards::FramesWhenSeen(std::size_t count)
{
    // The wait's result is not checked: whatever frames have arrived by then are returned, which
    // may be fewer than `count`.
    m_cards->WaitForFrames(count, 2000);
    return m_cards->TakeFrames();
}

std::vector<CardCell> SimulatedCards::Cells(std::initializer_list<int> numbers)
{
    std::vector<CardCell> cells;
    int column = 0;
    for (int n : numbers) {
        CardCell c{};
        c.setNumber(uint8_t(n));
        c.setWidth(64);
        c.setHeight(32);
        c.setX(uint16_t(64 * column));
        c.setColumn(column++);
        cells.push_back(c);
    }
    return cells;
}
