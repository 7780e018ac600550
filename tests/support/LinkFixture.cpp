#include "tests/support/LinkFixture.h"

#include "tests/support/DeviceTestGuard.h"

void LinkFixture::SetUp()
{
    DEVICE_TEST_NEEDS_ROOT();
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
