// Runs arbitrary parameter blocks through the derivation, the gamma tables and every
// calculation: none may reach undefined behaviour.
#include "devicelink/ParamDerivation.h"
#include "hardware/ScreenCalc.h"

#include <cstdlib>
#include <cstring>

namespace sp = vx::sp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScreenParams p{};
    // At most sizeof p.bytes are copied from the input. A shorter input leaves the rest zero from
    // the value-initialisation above.
    std::memcpy(p.bytes, data, size < sizeof p.bytes ? size : sizeof p.bytes);
    // Bytes 260 and 261, when present, give the controller type and the memory code. The type is
    // read as signed, so negative types reach the calculations. Shorter inputs use 1 for both.
    const int controllerType = size > 260 ? int(int8_t(data[260])) : 1;
    const int memoryCode = size > 261 ? data[261] : 1;

    QN_RefrashScreenPara(&p);
    CalcRefreshRate(p, controllerType);
    CalcBrightnessEfficiency(p, controllerType);
    CalcMaxRecordSeconds(p.u16(sp::kCardDataWidth), p.u8(sp::kFps), p.u16(sp::kCardDataHeight), p.u8(sp::kModuleWidth),
                         p.u8(sp::kModuleHeight), memoryCode);
    GainToRegister(p.u16(sp::kBrightnessGain));
    PowerOf(p.u32(sp::kFramePeriod), p.f32(sp::kGammaRed));
    IsPwmChip(p.u8(sp::kDriverChip));

    // FillChipRegisters runs on a copy, so the gamma inputs below still come from p as
    // QN_RefrashScreenPara left it.
    ScreenParams q = p;
    FillChipRegisters(&q);
    CalcRefreshRate(q, controllerType);

    uint16_t table[256];
    // A brightness byte of 255 with the flag clear gives 1.0. With the flag set, the factor is
    // whatever float the block holds, NaN and infinities included.
    const double brightness = p.u8(sp::kBrightness) / 255.0 * (p.u8(sp::kCarried38) ? p.f32(sp::kGammaBlue) : 1.0f);
    ComputeGammaTable(table, int(int8_t(p.u8(sp::kGreyBits))), p.f32(sp::kGammaGreen), brightness);
    uint8_t frame[kGammaFrameSize];
    // The frame must come back exactly kGammaFrameSize long whatever the grey mode, bits and
    // gamma; any other length aborts.
    if (BuildGammaFrame(frame, p.u8(sp::kColourTestStep), int(int8_t(p.u8(sp::kGreyMode))),
                        int(int8_t(p.u8(sp::kGreyBits))), p.f32(sp::kGammaRed), p.u8(sp::kRecordMark) & 1,
                        p.u8(sp::kRecordMark) & 2) != kGammaFrameSize)
        std::abort();
    QN_InitScreenPara(&p);
    return 0;
}
