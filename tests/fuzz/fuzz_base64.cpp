// Base64Decode on arbitrary UTF-16 text, into buffers of every size: no write past the buffer,
// and whatever decodes re-encodes to the same bytes.
#include "platform/sys/Base64.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int count = data[0];
    std::vector<char16_t> text((size - 1) / 2 + 1, 0);
    std::memcpy(text.data(), data + 1, (size - 1) / 2 * 2);
    for (char16_t& c : text)
        if (c == 0)
            c = u'A';
    text.back() = 0;
    std::vector<uint8_t> out(static_cast<size_t>(count) + 1); // never empty: a null buffer asks for the size
    const int n = Base64Decode(out.data(), count, text.data());
    if (n > count)
        __builtin_trap();
    const int bound = Base64Decode(nullptr, 0, text.data());
    if (n >= 0 && n > bound)
        __builtin_trap();
    if (n > 0) {
        std::vector<char16_t> enc(size_t(Base64Encode(nullptr, out.data(), n)) + 1);
        Base64Encode(enc.data(), out.data(), n);
        std::vector<uint8_t> back(static_cast<size_t>(n));
        if (Base64Decode(back.data(), n, enc.data()) != n || back != std::vector<uint8_t>(out.begin(), out.begin() + n))
            __builtin_trap();
    }
    return 0;
}
