/*
 * Puts a parameter block into its sending form for the lifetime of a SendForm and restores the
 * card data size afterwards, recomputing the derived bytes through RefrashScreenPara both times.
 */
#include "hardware/SendForm.h"

#include "hardware/SmartSetSteps.h"

namespace {

// quotient - 1 (0 stays 0), cut to 8 bits; a divisor of 0 leaves the byte as it is.
void DeriveCount(ScreenParams& p, std::size_t offset, unsigned size, unsigned divisor)
{
    if (divisor == 0)
        return;
    // Masked before subtracting: size 128 over divisor 32 gives 4, stored as 3; size 256 over 1
    // gives 256, masked to 0, stored as 0.
    const unsigned q = (size / divisor) & 0xFFu;
    p.setU8(offset, uint8_t(q > 0 ? q - 1 : 0));
}

constexpr uint8_t kSplitMarked = 'G';

} // namespace

SendForm::SendForm(DeviceApi& api, ScreenParams& block, SplitCountRule rule, int linkType) : m_api(api), m_block(block)
{
    ScreenParams& p = m_block;
    if (rule == SplitCountRule::Always || p.u8(vx::sp::kSplitMark) == kSplitMarked) {
        DeriveCount(p, vx::sp::kSplitColumns, p.u16(vx::sp::kCardDataWidth), unsigned(vx::ModuleDataWidthOf(p)));
        DeriveCount(p, vx::sp::kSplitRows, p.u16(vx::sp::kCardDataHeight), p.u8(vx::sp::kGroupHeight));
    }
    if (p.u8(vx::sp::kCascadeSplit) == 1) {
        m_split = true;
        m_width = p.u16(vx::sp::kCardDataWidth);
        m_height = p.u16(vx::sp::kCardDataHeight);
        // For example, 256 x 64 is sent as 128 x 128; the original pair is kept for the
        // destructor.
        p.setU16(vx::sp::kCardDataWidth, uint16_t(m_width / 2));
        p.setU16(vx::sp::kCardDataHeight, uint16_t(m_height * 2));
    }
    if (linkType >= 0)
        p.setU8(vx::sp::kLinkType, uint8_t(linkType));
    m_api.RefrashScreenPara(&p);
}

SendForm::~SendForm()
{
    if (!m_split)
        return;
    m_block.setU16(vx::sp::kCardDataWidth, m_width);
    m_block.setU16(vx::sp::kCardDataHeight, m_height);
    m_api.RefrashScreenPara(&m_block);
}
