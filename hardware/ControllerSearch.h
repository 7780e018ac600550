// The controller search of the adapter page: opens the chosen adapter (or each adapter in
// turn), lets the cards number themselves along the cascade, polls card numbers 1, 2, ... until
// three in a row stay silent, and decides from the answers the controller family and memory of
// the cascade. Cards of one family leave the connection open (200 ms reply time-out) on that
// adapter, remembered in g_netName and [CONFIG] NetName/NetIndex; mixed families forget the
// adapter. Every step is reported as a line of the page's list.
//
// The polling connection is the search's own until the search ends: g_deviceHandle stays null
// meanwhile, so the heartbeat, the live sender and device commands sent while the search waits
// with messages dispatched find no link instead of a connection being probed. g_deviceMutex is
// held for each device call and while g_deviceHandle or the card layout change, and never
// across a wait that dispatches messages or a message box.
#pragma once

#include "hardware/ScreenParamDialogLinks.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// What one search found on one adapter.
struct SearchOutcome {
    int family = -1; // ControllerFamily
    int memory = 0;  // smallest memory code (GetControllerMemoryGB)
    int found = 0;   // cards that answered
};

// Folds one card's type code into the family and memory found so far: the first card sets
// them; a card of another family makes both 0 for good; one of the same family lowers the
// memory to its own when that is smaller.
void FoldCardFamily(SearchOutcome& outcome, int typeCode);

// The list line of an answering card: its count among the answers, its card number, its
// model and firmware version (from the two words of QN_SearchController).
QString SearchCardLine(int found, int card, const uint16_t answer[2]);

class ControllerSearch {
public:
    // The page's controls the search drives.
    struct View {
        std::function<void(const QString& line)> addLine; // appended and selected
        std::function<void(int index)> selectAdapter;     // selects the adapter list's entry
    };

    ControllerSearch(const ScreenParaLinks& links, View view);

    // Search on adapter `chosen` of `adapters` (-1 when the list has no selection).
    void SearchCurrent(const std::vector<AdapterInfo>& adapters, int chosen);
    // Search over the adapters in list order until one has answering cards; `entries` are
    // the adapters' texts in the list.
    void SearchAll(const std::vector<AdapterInfo>& adapters, const QStringList& entries);

private:
    bool Begin(bool haveAdapter);
    // Opens the adapter with the search's reply time-out; null when it cannot be opened.
    CWinpcap* Open(const AdapterInfo& adapter);
    SearchOutcome Probe(CWinpcap* h);
    void Close(CWinpcap* h);
    // Lines and state of a search whose cards answered (found > 0), connection closed already.
    void FinishAnswered(const SearchOutcome& outcome, const AdapterInfo& adapter, int index);
    void StoreFamily(const SearchOutcome& outcome);
    void NoAnswerLines();
    void Line(const QString& text) const;
    void Report(int key) const;

    ScreenParaLinks m_links;
    View m_view;
};
