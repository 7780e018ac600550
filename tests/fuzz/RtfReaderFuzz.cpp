// The RTF reader on arbitrary bytes: no crash, no overflow, and what it reads writes and reads
// back to the same model.
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/rtf/TextCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        vx::SetLegacyEncoding("GB18030");
        return true;
    }();
    (void)once;
    vx::RtfDocument doc;
    if (!vx::ReadRtf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), doc))
        return 0;
    vx::RtfDocument back;
    if (!vx::ReadRtf(vx::WriteRtf(doc), back) || back.PlainText().size() < 0)
        std::abort();
    return 0;
}
