// Text files from outside (text items of file areas, single-line texts): decoding with and
// without a byte-order mark, the single-line joining and the split into characters.
#include "platform/rtf/TextCodec.h"
#include "playback/render/TextLineRender.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = vx::DecodeTextFile(bytes, true);
    (void)vx::DecodeTextFile(bytes, false);
    const QString line = vx::ReadSingleLineText(bytes);
    const std::vector<int> starts = vx::CharacterStarts(line);
    // The characters cover the text in order.
    if (starts.empty() || starts.front() != 0 || starts.back() != line.size())
        __builtin_trap();
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i] <= starts[i - 1] && line.size() > 0)
            __builtin_trap();
    (void)text;
    return 0;
}
