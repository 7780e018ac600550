/*
 * Keeps atomic byte counts against a fixed limit, and per-holder tallies that give their share
 * back.
 */
#include "platform/media/MediaBudget.h"

#include <algorithm>

namespace vx {

CMediaBudget& CMediaBudget::Program()
{
    static auto* program = new CMediaBudget(kProgramBytes);
    return *program;
}

bool CMediaBudget::Take(std::int64_t bytes)
{
    if (bytes <= 0)
        return true;
    std::int64_t held = m_held.load();
    // On a lost race, compare_exchange_weak reloads held, so the fit is checked again against the
    // current count.
    do {
        if (held + bytes > m_bytes)
            return false;
    } while (!m_held.compare_exchange_weak(held, held + bytes));
    return true;
}

std::int64_t CMediaBudget::TakeUpTo(std::int64_t bytes)
{
    std::int64_t held = m_held.load(), taken = 0;
    do {
        // Takes the room left, capped at the request. With limit 100 and 90 held, asking for 30
        // takes 10; a full budget, or a request of 0 or less, takes nothing.
        taken = std::clamp<std::int64_t>(m_bytes - held, 0, std::max<std::int64_t>(bytes, 0));
        if (taken == 0)
            return 0;
    } while (!m_held.compare_exchange_weak(held, held + taken));
    return taken;
}

bool CMediaBytes::Take(std::int64_t bytes)
{
    if (!m_budget->Take(bytes))
        return false;
    m_held += std::max<std::int64_t>(bytes, 0);
    return true;
}

std::int64_t CMediaBytes::TakeUpTo(std::int64_t bytes)
{
    const std::int64_t taken = m_budget->TakeUpTo(bytes);
    m_held += taken;
    return taken;
}

void CMediaBytes::Keep(std::int64_t bytes)
{
    bytes = std::clamp<std::int64_t>(bytes, 0, m_held);
    m_budget->Give(m_held - bytes);
    m_held = bytes;
}

} // namespace vx
