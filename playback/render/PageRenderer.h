// The page renderer of the running program: text lines, text files, rich text, Word documents
// and tables into the page caches under the program folder. An area too large to be drawn
// (AreaTooLarge) gets no pages.
#pragma once

#include "playback/render/WordConvert.h"
#include "program/PageRendererInterface.h"
#include "program/ProgramFolder.h"

#include <functional>

namespace vx {

class CTextPageRenderer : public IPageRenderer {
public:
    explicit CTextPageRenderer(ProgramFolder folder = ProgramFolder());

    void SetWordConverter(const WordConverter& converter) { m_converter = converter; }
    // Shown when a Word document cannot be converted: no converter starts, it runs past its
    // time, fails, or writes something that is not RTF.
    void SetMessageHandler(std::function<void(const QString&)> handler) { m_message = std::move(handler); }

    bool IsPakStale(const QString& guid, int width, int height, uint32_t key1, int32_t key2) override;
    int RenderTextLineToPak(int height, const TextLineStyle& style, const QString& guid, int width, int isLeftMove,
                            int isContinue, int rotateValue) override;
    int RenderTextFileToPak(const QString& guid, const FileItem& item, int width, int height,
                            const TextFileStyle& style) override;
    bool ConvertWordToRtf(const QString& documentPath, const QString& rtfPath) override;
    int RenderRtfToPages(const QString& rtfPath, const QString& pakPath, int width, int height, int isVertical,
                         Colour background, int wordStyle, Colour styleColor, int colorStyle, int rotateValue) override;
    // Tables, through the table renderer.
    int RenderTableToPages(const GridItem& item, int width, int height) override;

private:
    ProgramFolder m_folder;
    WordConverter m_converter;
    std::function<void(const QString&)> m_message;
};

} // namespace vx
