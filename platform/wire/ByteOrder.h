// Little-endian access to byte buffers at any offset: the one way the program, its files and the
// device library read and write multi-byte fields (several sit at odd offsets and must never be
// read through a misaligned reference). Header-only, no dependencies.
#pragma once

#include <cstdint>
#include <cstring>

namespace vx {

// Little-endian access to a byte buffer at any offset.
inline uint16_t LoadU16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void StoreU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline float LoadF32(const uint8_t* p)
{
    uint32_t u = LoadU32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline void StoreF32(uint8_t* p, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    StoreU32(p, u);
}

} // namespace vx
