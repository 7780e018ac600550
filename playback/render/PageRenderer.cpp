/*
 * Implements the program's page renderer. Each render call first refuses an area that AreaTooLarge
 * rejects, then makes sure the program folder's subfolders exist, then hands the work to the
 * matching free render function along with the folder or its paths. Word documents go through the
 * configured converter. When a conversion fails, a message is sent to the handler, with a
 * language-table text chosen by the kind of failure.
 */
#include "playback/render/PageRenderer.h"

#include "platform/ini/LangText.h"
#include "playback/render/PakFile.h"
#include "playback/render/RtfPageRender.h"
#include "playback/render/TableRender.h"
#include "playback/render/TextFileRender.h"
#include "playback/render/TextLineRender.h"
#include "program/AreaLimits.h"

namespace vx {

namespace {

// The texts of a Word conversion that went wrong (the item-list panel's section).
constexpr char kFileAreaSection[] = "DIALOG_FILEAREA";
// Keys into the language text table under kFileAreaSection, one for each failed WordConvertResult;
// ConvertWordToRtf picks among them.
constexpr int kWordTimedOutText = 1032;
constexpr int kWordFailedText = 1033;
constexpr int kWordNotRtfText = 1034;

} // namespace

CTextPageRenderer::CTextPageRenderer(ProgramFolder folder) : m_folder(std::move(folder))
{}

bool CTextPageRenderer::IsPakStale(const QString& guid, int width, int height, uint32_t key1, int32_t key2)
{
    // An identifier that IsGuidText rejects counts as stale, so no cache path is ever built from
    // it.
    if (!IsGuidText(guid.toStdU16String()))
        return true;
    return IsPakFileStale(m_folder.PakPath(guid), width, height, key1, key2) != 0;
}

int CTextPageRenderer::RenderTextLineToPak(int height, const TextLineStyle& style, const QString& guid, int width,
                                           int isLeftMove, int isContinue, int rotateValue)
{
    // An area that is too large renders nothing and returns 0, before any folder is created.
    if (AreaTooLarge(width, height))
        return 0;
    m_folder.EnsureFolders();
    return vx::RenderTextLineToPak(m_folder, height, style, guid, width, isLeftMove, isContinue, rotateValue);
}

int CTextPageRenderer::RenderTextFileToPak(const QString& guid, const FileItem& item, int width, int height,
                                           const TextFileStyle& style)
{
    if (AreaTooLarge(width, height))
        return 0;
    m_folder.EnsureFolders();
    return vx::RenderTextFileToPak(m_folder, guid, item, width, height, style);
}

bool CTextPageRenderer::ConvertWordToRtf(const QString& documentPath, const QString& rtfPath)
{
    const WordConvertResult r = ConvertWordDocument(documentPath, rtfPath, m_converter);
    // Success, or a failure with no handler set, returns at once and shows no message.
    if (r == WordConvertResult::Ok || !m_message)
        return r == WordConvertResult::Ok;
    // The item is left without pages: say why, with the document's name.
    if (r == WordConvertResult::NotStarted) {
        m_message(QString::fromUtf8(kNoWordMessage));
    } else {
        // TimedOut picks 1032, Failed picks 1033 and any other result picks 1034. The message is
        // the quoted document path on the first line and that text on the next.
        const int key = r == WordConvertResult::TimedOut ? kWordTimedOutText
            : r == WordConvertResult::Failed             ? kWordFailedText
                                                         : kWordNotRtfText;
        m_message(QStringLiteral("\"%1\"\n%2").arg(documentPath, LoadLangText(g_langText, kFileAreaSection, key)));
    }
    return false;
}

int CTextPageRenderer::RenderRtfToPages(const QString& rtfPath, const QString& pakPath, int width, int height,
                                        int isVertical, Colour background, int wordStyle, Colour styleColor,
                                        int colorStyle, int rotateValue)
{
    if (AreaTooLarge(width, height))
        return 0;
    m_folder.EnsureFolders();
    return vx::RenderRtfToPages(rtfPath, pakPath, width, height, isVertical, background, wordStyle, styleColor,
                                colorStyle, rotateValue);
}

int CTextPageRenderer::RenderTableToPages(const GridItem& item, int width, int height)
{
    if (AreaTooLarge(width, height))
        return 0;
    m_folder.EnsureFolders();
    return vx::RenderTableToPages(item, width, height, m_folder);
}

} // namespace vx
