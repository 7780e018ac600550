// The page renderers the model walks call: text lines, text files, rich text and tables are
// rendered into page caches (Temp/<Guid>.pak). The playback side plugs the real renderers in;
// the walks only know this interface.
#pragma once

#include "program/Records.h"

#include <QString>

#include <cstdint>

namespace vx {

// Font, colour and effect settings of a text item, handed to the text renderers.
struct TextLineStyle {
    QString FontName;
    int32_t FontSize = 12;
    int32_t Bold = 0;
    int32_t UnderLine = 0;
    int32_t Italic = 0;
    int32_t StrikeOut = 0;
    Colour FontColor = 0;
    Colour BackColor = 0; // the key colour that fills the pages' ground
    int32_t WordStyle = 0;
    Colour StyleColor = 0;
};

struct TextFileStyle : TextLineStyle {
    int32_t AlignStyle = 0;
    int32_t IsVertical = 0;
};

class IPageRenderer {
public:
    virtual ~IPageRenderer() = default;

    // True when the cache of `guid` is missing or was made for another size or keys.
    virtual bool IsPakStale(const QString& guid, int width, int height, uint32_t key1, int32_t key2) = 0;

    // Each returns the pages written (for a scrolling line the strip length); 0 on failure.
    virtual int RenderTextLineToPak(int height, const TextLineStyle& style, const QString& guid, int width,
                                    int isLeftMove, int isContinue, int rotateValue) = 0;
    virtual int RenderTextFileToPak(const QString& guid, const FileItem& item, int width, int height,
                                    const TextFileStyle& style) = 0;
    virtual bool ConvertWordToRtf(const QString& documentPath, const QString& rtfPath) = 0;
    virtual int RenderRtfToPages(const QString& rtfPath, const QString& pakPath, int width, int height, int isVertical,
                                 Colour background, int wordStyle, Colour styleColor, int colorStyle,
                                 int rotateValue) = 0;
    virtual int RenderTableToPages(const GridItem& item, int width, int height) = 0;
};

} // namespace vx
