/*
 * Reads and changes the calling thread's capability sets through libcap, for CAP_NET_RAW alone.
 * HasFlag reads one set and SetEffective rewrites only the effective flag.
 * KeepOnlyRawLinkPermitted replaces every set at once, so it is called before threads exist.
 * RawLinkScope pairs SetEffective(true) with SetEffective(false).
 */
#include "platform/privilege/LinkPrivilege.h"

#include <sys/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vxpriv {
namespace {

bool HasFlag(cap_flag_t set)
{
    cap_t caps = cap_get_proc();
    if (!caps)
        return false;
    cap_flag_value_t value = CAP_CLEAR;
    const bool ok = cap_get_flag(caps, CAP_NET_RAW, set, &value) == 0;
    cap_free(caps);
    return ok && value == CAP_SET;
}

// Sets or clears CAP_NET_RAW in the calling thread's effective set.
bool SetEffective(bool on)
{
    cap_t caps = cap_get_proc();
    if (!caps)
        return false;
    const cap_value_t raw[] = {CAP_NET_RAW};
    bool ok = cap_set_flag(caps, CAP_EFFECTIVE, 1, raw, on ? CAP_SET : CAP_CLEAR) == 0;
    ok = ok && cap_set_proc(caps) == 0;
    cap_free(caps);
    return ok;
}

} // namespace

bool RawLinkPermitted()
{
    return HasFlag(CAP_PERMITTED);
}
bool RawLinkEffective()
{
    return HasFlag(CAP_EFFECTIVE);
}

bool KeepOnlyRawLinkPermitted()
{
    if (geteuid() == 0 || getuid() == 0)
        return true;
    // Read before cap_set_proc below empties the permitted set, after which it could no longer be
    // known.
    const bool keep = RawLinkPermitted();
    cap_t caps = cap_init(); // every set empty
    if (!caps)
        return false;
    const cap_value_t raw[] = {CAP_NET_RAW};
    bool ok = !keep || cap_set_flag(caps, CAP_PERMITTED, 1, raw, CAP_SET) == 0;
    ok = ok && cap_set_proc(caps) == 0;
    cap_free(caps);
    // Ambient capabilities would pass to children; none are kept.
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    return ok;
}

RawLinkScope::RawLinkScope()
{
    // Raised only when not already effective, so the destructor lowers only what this guard
    // raised; a failed raise leaves m_raised false.
    if (RawLinkPermitted() && !RawLinkEffective())
        m_raised = SetEffective(true);
}

RawLinkScope::~RawLinkScope()
{
    if (m_raised)
        SetEffective(false);
}

} // namespace vxpriv
