// The one privilege the program holds: CAP_NET_RAW, for raw Ethernet to the cards. The staged
// binary gets it as a permitted-only file capability; it is raised into the effective set only
// while an adapter is opened, in the opening thread, and lowered again at once. Every other
// thread, and every child the program starts, runs without it. No Qt here: the device library
// uses this too.
#pragma once

namespace vxpriv {

// At start-up, before any thread exists: keeps CAP_NET_RAW in the permitted set when it is
// there, and clears everything else (other permitted capabilities, the effective, inheritable
// and ambient sets), so an older grant that made capabilities effective is cut back to this.
// A process running as root is left as it is. Returns false when the kernel refused.
bool KeepOnlyRawLinkPermitted();

// Raises CAP_NET_RAW into the calling thread's effective set for the guard's lifetime when it
// is permitted but not effective, and lowers it again on destruction. Where it is already
// effective (root) or not permitted at all, the guard changes nothing.
class RawLinkScope {
public:
    RawLinkScope();
    ~RawLinkScope();
    RawLinkScope(const RawLinkScope&) = delete;
    RawLinkScope& operator=(const RawLinkScope&) = delete;

    bool Raised() const { return m_raised; }

private:
    bool m_raised = false;
};

// Whether CAP_NET_RAW is in the calling thread's permitted / effective set.
bool RawLinkPermitted();
bool RawLinkEffective();

} // namespace vxpriv
