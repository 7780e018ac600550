/*
 * Translates between the adapter page's controls and the parameter block: list positions and frame
 * rates, the no-signal choice stored as a multiple of 16, adapter names taken from fixed-size
 * character arrays, and the controller family of a type code. The functions keep no state of their
 * own, but ApplyFrameRate also sets the process-wide g_frameRate.
 */
#include "hardware/BasicSetValues.h"

#include "hardware/ScreenParamDialogState.h"

namespace sp = vx::sp;

namespace {

constexpr int kFrameRates[kFrameRateCount] = {1, 2, 3, 4, 5, 8, 10, 15, 20, 25, 30, 40, 45, 50, 60};
// Entry 10 is 30 fps, which is the same rate FrameRateOfIndex returns for an index out of range.
constexpr int kDefaultFrameRateIndex = 10;

} // namespace

int FrameRateOfIndex(int index)
{
    return index >= 0 && index < kFrameRateCount ? kFrameRates[index] : 30;
}

int FrameRateIndexOf(int fps)
{
    for (int i = 0; i < kFrameRateCount; ++i)
        if (kFrameRates[i] == fps)
            return i;
    return kDefaultFrameRateIndex;
}

void ApplyFrameRate(ScreenParams& params, int fps)
{
    if (fps <= 0)
        fps = 30;
    g_frameRate = fps;
    params.setU8(sp::kFps, uint8_t(fps));
    // At 30 fps: 100000000 / 30 = 3333333, then / 4 = 833333, with both divisions truncating.
    params.setU32(sp::kFramePeriod, uint32_t((100000000 / fps) / 4));
}

int OpeningNoSignalIndex(ScreenParams& params)
{
    // Only the two choices the page shows are kept; anything else has no button to check.
    const int index = params.u8(sp::kNoSignal) / 16 - 1;
    if (index == 1 || index == 2)
        return index;
    params.setU8(sp::kNoSignal, 32);
    return 1;
}

// Byte 48 reads as choice 2. Byte 0 gives -1, so the byte is rewritten as 32 and choice 1 is
// returned.
int ReloadNoSignalIndex(ScreenParams& params)
{
    const int index = params.u8(sp::kNoSignal) / 16 - 1;
    if (index == 1 || index == 2)
        return index;
    params.setU8(sp::kNoSignal, 32);
    return 1;
}

void ApplyNoSignal(ScreenParams& params, int index)
{
    params.setU8(sp::kNoSignal, uint8_t((index + 1) * 16));
}

QString AdapterDescriptionText(const AdapterInfo& adapter)
{
    const char* d = adapter.description;
    QString text = QString::fromLocal8Bit(d, qsizetype(qstrnlen(d, sizeof adapter.description)));
    const qsizetype first = text.indexOf(u'\'');
    const qsizetype last = text.lastIndexOf(u'\'');
    // A single quote gives first == last and keeps the whole text, while "X 'Y Z' W" becomes "Y
    // Z".
    if (first >= 0 && last != first)
        text = text.mid(first + 1, last - first - 1).trimmed();
    return text;
}

QString AdapterDisplayName(const AdapterInfo& adapter)
{
    const QString name = QString::fromLocal8Bit(adapter.name, qsizetype(qstrnlen(adapter.name, sizeof adapter.name)));
    const QString description = AdapterDescriptionText(adapter).trimmed();
    if (description.isEmpty() || description == name)
        return name;
    if (name.isEmpty())
        return description;
    return name + QStringLiteral(" (") + description + QStringLiteral(")");
}

int ControllerFamilyOf(int typeCode)
{
    // Only the low byte counts, so 0x1FF is read as 255, which is family 1.
    typeCode &= 0xFF;
    if (typeCode == 0 || typeCode == 255)
        return 1;
    return typeCode <= 31 ? 2 : 3;
}
