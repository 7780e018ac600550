#include "tests/support/LinkFixture.h"

void LinkFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(m_sim.Start(m_specs, m_timeoutMs, &error)) << error;
    m_cards = &m_sim.Cards();
    m_link = m_sim.Link();
}

void LinkFixture::TearDown()
{
    m_sim.Stop();
    m_cards = nullptr;
    m_link = nullptr;
}
