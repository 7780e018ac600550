#include "app/PlayControl.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "program/EditGlobals.h"
#include "program/ModelWalks.h"
#include "program/ProgramTree.h"
#include "playback/content/MediaOverBudget.h"

#include <utility>

namespace {

// Texts of section DIALOG_VEXALO after the names of the areas that are not drawn: each too
// large on its own, or past the total of its program.
constexpr int kOversizedAreaText = 1061;
constexpr int kPastProgramTotalText = 1062;
// ... after the names of media files left out for want of memory.
constexpr int kMediaOverBudgetText = 1063;

// Names one to a line, as the areas and files left out are named.
QString NameLines(const QStringList& names)
{
    QString lines;
    for (const QString& name : names)
        lines += QStringLiteral("\"%1\"\n").arg(name);
    return lines;
}

} // namespace

std::vector<std::string> UnboundHooks(const PlayControlHooks& hooks)
{
    std::vector<std::string> missing;
    if (!hooks.sendToOutput)
        missing.emplace_back("sendToOutput");
    if (!hooks.showMessage)
        missing.emplace_back("showMessage");
    if (!hooks.selectRoot)
        missing.emplace_back("selectRoot");
    if (!hooks.setCompactHeight)
        missing.emplace_back("setCompactHeight");
    return missing;
}

PlayControl::PlayControl(PlayControlHooks hooks, vx::IPageRenderer* pageRenderer)
    : m_hooks(std::move(hooks)), m_pageRenderer(pageRenderer)
{}

void PlayControl::SetButtons(bool play, bool pause, bool stop)
{
    m_toolBar = PlayButtons{play, pause, stop};
    m_menu = m_toolBar;
}

LRESULT PlayControl::Play(const vx::ProgramTree& model)
{
    if (m_paused) {
        // Resumes; Paused stays set until Stop, and Stop keeps the state it had.
        m_hooks.sendToOutput(WM_PAUSE_PLAYBACK, 0, 0);
        SetButtons(false, true, m_toolBar.stop);
        m_heightToggle = false;
        m_playing = true;
        return 0;
    }
    if (!BuildPlayList(model))
        return 0; // no program
    if (const int warning = vx::CheckMirrorAreas(g_playList)) {
        m_hooks.showMessage(warning, QString());
        return 1;
    }
    m_hooks.selectRoot();
    RebuildTextPages(model);
    if (!CheckPlayList())
        return 0;
    m_hooks.setCompactHeight(true);
    m_hooks.sendToOutput(WM_SET_OUTPUT_MODE, vx::OUTPUT_PLAY_ALL, 0);
    SetButtons(false, true, true);
    m_heightToggle = false;
    m_playing = true;
    return 0;
}

bool PlayControl::BuildPlayList(const vx::ProgramTree& model)
{
    return vx::BuildPlayList(model, g_playList);
}

void PlayControl::RebuildTextPages(const vx::ProgramTree& model) const
{
    // The areas left out for each reason by their names, one to a line, as files that cannot be
    // opened are named: one message for each reason.
    const std::pair<vx::AreaDrawing, int> reasons[] = {{vx::AreaDrawing::TooLarge, kOversizedAreaText},
                                                       {vx::AreaDrawing::PastProgramTotal, kPastProgramTotalText}};
    for (const auto& [reason, text] : reasons) {
        QStringList names;
        for (const vx::AreaRecord* area : vx::AreasNotDrawn(g_playList, reason))
            names.append(area->Name.q());
        if (!names.isEmpty())
            m_hooks.showMessage(text, NameLines(names));
    }
    vx::ResetMediaOverBudget();
    if (m_pageRenderer)
        vx::RebuildTextPages(g_playList, *m_pageRenderer, model.Folder());
}

void PlayControl::ShowMediaOverBudget() const
{
    const QStringList names = vx::TakeMediaOverBudget();
    if (!names.isEmpty())
        m_hooks.showMessage(kMediaOverBudgetText, NameLines(names));
}

bool PlayControl::CheckPlayList()
{
    if (g_playList.empty()) {
        m_hooks.showMessage(1031, QString());
        return false;
    }
    if (vx::ComputePlayTimes(g_playList, g_screenParams.u8(vx::sp::kFps)) == 0) {
        m_hooks.showMessage(1032, QString()); // nothing has a play time
        return false;
    }
    return true;
}

void PlayControl::Pause()
{
    m_paused = true;
    m_hooks.sendToOutput(WM_PAUSE_PLAYBACK, 1, 0);
    // Stop stays as it is on each bar.
    for (PlayButtons* bar : {&m_toolBar, &m_menu}) {
        bar->play = true;
        bar->pause = false;
    }
}

void PlayControl::Stop()
{
    m_hooks.selectRoot();
    m_hooks.sendToOutput(WM_SET_OUTPUT_MODE, vx::OUTPUT_IDLE, 0);
    m_hooks.setCompactHeight(false);
    m_paused = false;
    SetButtons(true, false, false);
    m_hooks.sendToOutput(WM_PAUSE_PLAYBACK, 0, 0);
    m_heightToggle = true;
    m_playing = false;
}
