// Firmware files (.bin) from outside: the header check, the version texts and the image read
// for sending, on any bytes.
#include "hardware/FirmwareImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vx::FirmwareHeader header;
    if (vx::CheckFirmwareBytes(data, size, qint64(size), &header) == vx::FirmwareCheck::Ok) {
        volatile uint32_t sink = vx::FirmwareVersionNumber(header);
        sink = sink + uint32_t(vx::FirmwareVersionText(header).size());
        (void)sink;
    }
    std::vector<uint8_t> image;
    if (vx::FirmwareImageFromBytes(data, size, &image) && image.size() != size)
        __builtin_trap();
    return 0;
}
