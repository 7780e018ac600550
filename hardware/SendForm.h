// The form a parameter block is sent to the cards in, and back. A split cascade (byte 191 = 1)
// sends half the card data width and twice its height; bytes 45 and 46 (the division counts of
// the split mode, minus 1) are derived from the card data size for the send. The live block
// never keeps the sending form of the width and height: they are put back when the object goes
// (bytes 45 and 46 keep what was derived).
#pragma once

#include "hardware/DeviceApi.h"

#include <cstdint>

// When bytes 45 and 46 are derived: the device commands derive them always, program sending
// only while the split mode is marked (byte 44 is 'G').
enum class SplitCountRule { Always, WhenSplitMarked };

class SendForm {
public:
    // Derives bytes 45 and 46 per `rule` (a module data width or group height of 0 leaves its
    // byte as it is), halves and doubles the card data size of a split cascade, writes
    // `linkType` into byte 181 when it is 0 or more, and recomputes the derived bytes.
    SendForm(DeviceApi& api, ScreenParams& block, SplitCountRule rule, int linkType = -1);
    // A split cascade gets its card data size back and the derived bytes recomputed.
    ~SendForm();
    SendForm(const SendForm&) = delete;
    SendForm& operator=(const SendForm&) = delete;

private:
    DeviceApi& m_api;
    ScreenParams& m_block;
    bool m_split = false;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
};
