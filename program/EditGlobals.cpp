/*
 * Removes a subtree's records from the lists that borrow them: CollectAreas gathers every area
 * record of the node and all its descendants, then ForgetRecordsOf erases matching entries.
 */
#include "program/EditGlobals.h"

#include <set>

namespace {
void CollectAreas(std::set<const vx::AreaRecord*>& set, const vx::TreeNode& node)
{
    if (node.Kind() == vx::NODE_AREA)
        set.insert(node.Area());
    for (const auto& child : node.Children())
        CollectAreas(set, *child);
}
} // namespace

void ForgetRecordsOf(const vx::TreeNode& node, std::vector<vx::AreaRecord*>& alsoFrom)
{
    std::set<const vx::AreaRecord*> gone;
    CollectAreas(gone, node);
    const vx::ProgramRecord* goneProgram = node.Program();
    auto isGone = [&](vx::AreaRecord* a) { return gone.count(a) != 0; };
    // The node's own program entries go first, so their area lists are not scanned afterwards.
    if (goneProgram)
        std::erase_if(g_playList, [&](const vx::PlayEntry& e) { return e.Program == goneProgram; });
    for (auto& e : g_playList)
        std::erase_if(e.Areas, isGone);
    std::erase_if(g_currentAreas, isGone);
    std::erase_if(alsoFrom, isGone);
}
