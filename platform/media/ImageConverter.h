// One libswscale context that converts and scales pictures between pixel formats, e.g. any
// decoder format to the 32-bit blue-green-red-alpha rows of a surface at the area size.
//
// The formats are AVPixelFormat values (-1 unset). The planes of a picture come either from the
// decoder as they are (ConvertPlanes: each plane with its own pointer and stride), or from one
// contiguous buffer laid out by Create (Convert). Create lays planar formats out with their
// chroma planes rounded up, so odd sizes convert correctly.
#pragma once

#include <cstdint>

struct SwsContext;

namespace vx {

class CImageConverter {
public:
    CImageConverter() = default;
    ~CImageConverter();
    CImageConverter(const CImageConverter&) = delete;
    CImageConverter& operator=(const CImageConverter&) = delete;

    // Needs both formats and positive sizes. Frees an old context, creates a new one and lays
    // out the planes of both sides. A stride of 0 is taken as the format's packed stride.
    bool Create();
    // Converts the contiguous source into the contiguous destination, laid out as Create does.
    // A change of size, format or stride since the last call makes a new context.
    bool Convert(const std::uint8_t* source, std::uint8_t* destination);
    // Converts a picture given by plane pointers and strides (null for a missing plane) into
    // the destination planes.
    bool ConvertPlanes(const std::uint8_t* const source[4], const int sourceStrides[4],
                       std::uint8_t* const destination[4], const int destinationStrides[4]);

    SwsContext* Context = nullptr;
    int SrcFormat = -1, DstFormat = -1;
    int Flags = 1; // fast bilinear
    int SrcWidth = 0, SrcHeight = 0, SrcStride = 0;
    int SrcOffsets[4] = {-1, -1, -1, -1};
    int SrcStrides[4] = {};
    int DstWidth = 0, DstHeight = 0, DstStride = 0;
    int DstOffsets[4] = {-1, -1, -1, -1};
    int DstStrides[4] = {};

private:
    bool EnsureContext();
    void FreeContext();
    // The geometry the context was made for.
    int m_made[7] = {};
};

} // namespace vx
