#include "tests/support/SimulatedCards.h"

bool SimulatedCards::Start(const std::vector<cardsim::CardSpec>& specs, int replyTimeoutMs, std::string* error)
{
    pair_ = std::make_unique<cardsim::NetnsPair>();
    cards_ = std::make_unique<cardsim::Cascade>(specs);
    if (!cards_->Start(pair_->CardInterface(), pair_->CardNetnsPath(), error))
        return false;
    inHost_ = std::make_unique<cardsim::NetnsPair::Enter>(pair_->HostNetnsPath());
    link_ = QN_OPenCap(pair_->HostInterface().c_str(), replyTimeoutMs);
    if (!link_ && error)
        *error = "the connection to " + pair_->HostInterface() + " could not be opened";
    return link_ != nullptr;
}

bool SimulatedCards::RestartCards(const std::vector<cardsim::CardSpec>& specs, std::string* error)
{
    cards_.reset();
    cards_ = std::make_unique<cardsim::Cascade>(specs);
    return cards_->Start(pair_->CardInterface(), pair_->CardNetnsPath(), error);
}

void SimulatedCards::Stop()
{
    QN_CloseCap(link_);
    link_ = nullptr;
    inHost_.reset();
    cards_.reset();
    pair_.reset();
}

CWinpcap* SimulatedCards::TakeLink()
{
    CWinpcap* link = link_;
    link_ = nullptr;
    return link;
}

std::vector<std::vector<uint8_t>> SimulatedCards::FramesWhenSeen(std::size_t count)
{
    cards_->WaitForFrames(count, 2000);
    return cards_->TakeFrames();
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
