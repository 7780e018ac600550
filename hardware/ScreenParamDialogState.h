// Process-wide state the screen-parameter dialog's pages keep between runs. All of it is read
// and written on the user-interface thread only. The frame rate and the live flag are members of
// ScreenSetup (hardware/ScreenSetup.h), the search results of DeviceLinkState
// (hardware/DeviceLinkState.h).
#pragma once

// The frame rate of playback and sending, as the adapter page last set it.
extern int& g_frameRate;

// Cards that answered the last successful controller search (0: none, or of different
// families); the read-back offers that many card positions.
extern int& g_foundCardCount;

// Adapter name kept by a search for later use; every search clears it.
extern char (&g_searchAdapterName)[256];

// Set while parameter edits are pushed to the cards as they are made (the file panel sets it).
extern int& g_sendLive;
