// Adapter enumeration and the exports that open, close and tune a connection.
#include <algorithm>
#include <cstring>
#include <memory>

#include "devicelink/CWinpcap.h"
#include "devicelink/QuendoDll.h"

namespace {

// Copies the adapter list into the caller's records, at most kQnMaxAdapters of them.
template <typename Record>
int CopyAdapters(Record* out)
{
    if (!out)
        return 0;
    try {
        // A temporary connection with a 50 ms time-out serves only for the adapter list its
        // constructor fills. Nothing is opened, and any exception makes the result 0.
        CWinpcap temp(50);
        const auto& adapters = temp.Adapters();
        const int n = std::min<int>(int(adapters.size()), kQnMaxAdapters);
        for (int i = 0; i < n; ++i) {
            Record& r = out[i];
            // Each record is zeroed first, so bytes past a copied name or description are zero.
            // Longer texts are cut to 256 and 128 bytes.
            std::memset(&r, 0, sizeof r);
            const auto& a = adapters[std::size_t(i)];
            std::memcpy(r.name, a.name.data(), std::min(a.name.size(), std::size_t(256)));
            std::memcpy(r.description, a.description.data(), std::min(a.description.size(), std::size_t(128)));
        }
        return n;
    } catch (...) {
        return 0;
    }
}

} // namespace

QN_API int QN_GetEchernet(AdapterInfo* out)
{
    return CopyAdapters(out);
}

QN_API int QN_GetEchernetInfo(AdapterInfoEx* out)
{
    return CopyAdapters(out);
}

QN_API CWinpcap* QN_OPenCap(const char* adapterName, int replyTimeoutMs)
{
    if (!adapterName)
        return nullptr;
    try {
        auto conn = std::make_unique<CWinpcap>(replyTimeoutMs);
        conn->CloseAdapter();
        if (!conn->OpenAdapter(adapterName))
            return nullptr;
        // From here the caller owns the connection and frees it with QN_CloseCap; a failed open
        // frees it at once.
        return conn.release();
    } catch (...) {
        return nullptr;
    }
}

QN_API void QN_CloseCap(CWinpcap* handle)
{
    // Deleting closes both handles through the destructor, and a null handle does nothing.
    delete handle;
}

QN_API int QN_SetTimeout(CWinpcap* handle, int milliseconds)
{
    if (handle)
        handle->SetReplyTimeout(milliseconds);
    // The value given is returned even when the handle is null.
    return milliseconds;
}
