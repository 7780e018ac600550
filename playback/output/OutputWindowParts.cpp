/*
 * Checks that every std::function hook in the players and settings records is bound. UnboundHooks
 * lists the names of the empty hooks in the order the records declare them. RequireBound passes
 * the records through unchanged, or throws std::invalid_argument naming every hook that is
 * missing.
 */
#include "playback/output/OutputWindowParts.h"

#include <stdexcept>

namespace vx {

namespace {

template <class Hooks>
Hooks Required(Hooks hooks, const char* what)
{
    // Found by overload resolution on the record type, so one template serves both records.
    const std::vector<std::string> missing = UnboundHooks(hooks);
    if (missing.empty())
        return hooks;
    std::string names;
    for (const std::string& n : missing)
        names += (names.empty() ? "" : ", ") + n;
    throw std::invalid_argument(std::string(what) + " left unbound: " + names);
}

} // namespace

std::vector<std::string> UnboundHooks(const OutputPlayers& p)
{
    std::vector<std::string> missing;
    auto check = [&](bool bound, const char* name) {
        if (!bound)
            missing.emplace_back(name);
    };
    check(bool(p.startSequencer), "startSequencer");
    check(bool(p.makeAreaPlayer), "makeAreaPlayer");
    check(bool(p.renderFileAreaTextItems), "renderFileAreaTextItems");
    check(bool(p.startRecording), "startRecording");
    check(bool(p.appendRecordedFrame), "appendRecordedFrame");
    check(bool(p.endRecording), "endRecording");
    check(bool(p.startRecordAndSend), "startRecordAndSend");
    check(bool(p.endRecordedFileSend), "endRecordedFileSend");
    return missing;
}

std::vector<std::string> UnboundHooks(const OutputSettings& s)
{
    std::vector<std::string> missing;
    auto check = [&](bool bound, const char* name) {
        if (!bound)
            missing.emplace_back(name);
    };
    check(bool(s.captureMode), "captureMode");
    check(bool(s.showMouse), "showMouse");
    check(bool(s.showAreaChangeBorder), "showAreaChangeBorder");
    check(bool(s.sendProgramBackIndex), "sendProgramBackIndex");
    check(bool(s.sendProgramBackPicture), "sendProgramBackPicture");
    return missing;
}

OutputPlayers RequireBound(OutputPlayers players)
{
    return Required(std::move(players), "output window players");
}

OutputSettings RequireBound(OutputSettings settings)
{
    return Required(std::move(settings), "output window settings");
}

} // namespace vx
