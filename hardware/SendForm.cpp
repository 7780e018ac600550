#include "hardware/SendForm.h"

#include "hardware/SmartSetSteps.h"

namespace {

// quotient - 1 (0 stays 0), cut to 8 bits; a divisor of 0 leaves the byte as it is.
void DeriveCount(ScreenParams& p, std::size_t offset, unsigned size, unsigned divisor)
{
    if (divisor == 0)
        return;
    const unsigned q = (size / divisor) & 0xFFu;
    p.setU8(offset, uint8_t(q > 0 ? q - 1 : 0));
}

constexpr uint8_t kSplitMarked = 'G';

} // namespace

SendForm::SendForm(DeviceApi& api, ScreenParams& block, SplitCountRule rule, int linkType) : api_(api), block_(block)
{
    ScreenParams& p = block_;
    if (rule == SplitCountRule::Always || p.u8(vx::sp::kSplitMark) == kSplitMarked) {
        DeriveCount(p, vx::sp::kSplitColumns, p.u16(vx::sp::kCardDataWidth), unsigned(vx::ModuleDataWidthOf(p)));
        DeriveCount(p, vx::sp::kSplitRows, p.u16(vx::sp::kCardDataHeight), p.u8(vx::sp::kGroupHeight));
    }
    if (p.u8(vx::sp::kCascadeSplit) == 1) {
        split_ = true;
        width_ = p.u16(vx::sp::kCardDataWidth);
        height_ = p.u16(vx::sp::kCardDataHeight);
        p.setU16(vx::sp::kCardDataWidth, uint16_t(width_ / 2));
        p.setU16(vx::sp::kCardDataHeight, uint16_t(height_ * 2));
    }
    if (linkType >= 0)
        p.setU8(vx::sp::kLinkType, uint8_t(linkType));
    api_.RefrashScreenPara(&p);
}

SendForm::~SendForm()
{
    if (!split_)
        return;
    block_.setU16(vx::sp::kCardDataWidth, width_);
    block_.setU16(vx::sp::kCardDataHeight, height_);
    api_.RefrashScreenPara(&block_);
}
