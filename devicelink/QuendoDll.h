// The device library's public interface: plain C exports over raw Ethernet to the receiving
// cards. Every export that talks to the cards takes the connection handle first and is called by
// one caller at a time per connection (the program serialises them with its device mutex).
//
// Exports that talk to the cards return true (non-zero) on success. Enumeration returns a count,
// opening a connection a handle or null.
//
// Ordinals (the program binds the exports in this order; the ones marked * it does not use):
//    1 QN_GetEchernet              2 QN_OPenCap                  3 QN_CloseCap
//    4 QN_InitScreenPara           5 QN_SetScreenPara            6 QN_SetTimeout *
//    7 QN_SetGamma                 8 QN_TestCmd *                9 QN_SendBmp
//   10 QN_SendBmp2                11 QN_SearchController        12 QN_RefrashScreenPara
//   13 QN_SetUplink *             14 QN_InitUplink              15 QN_SetScreenParaById *
//   16 QN_SetCoute                17 QN_SendHeartBeat           18 QN_HardUpdate
//   19 QN_SetScreenPara2 *        20 QN_SetAll                  21 QN_SetScreenParaBroadcast
//   22 QN_SaveParamFileToController                             23 QN_LoadParamFileFromController
//   24 QN_SearchLED *             25 QN_SendData *              26 QN_GetEchernetInfo *
//   27 QN_HardUpdateFast
//
// Where the firmware exports took a window to receive WM_FIRMWARE_PROGRESS (wParam, lParam), they
// take a progress callback and its user pointer in that place: QN_HardUpdate (handle, card, image,
// dataSize, id, progress, user, cancel) and QN_HardUpdateFast (handle, image, dataSize, cards,
// count, progress, user, cancel). The callback receives wParam as id and lParam as value. The
// cancel flag is an atomic int.
#pragma once

#include <atomic>
#include <cstdint>

#include "devicelink/ParamDerivation.h"
#include "devicelink/QnExport.h"
#include "platform/wire/ScreenParams.h"

// The connection object behind a handle (opaque to callers).
class CWinpcap;

// One adapter as QN_GetEchernet reports it: zero-terminated name and description (a missing
// description is empty).
struct AdapterInfo {
    char name[257];
    char description[129];
};
static_assert(sizeof(AdapterInfo) == 386, "AdapterInfo is 386 bytes");

// The same in the wider record of QN_GetEchernetInfo; both fields are zero-filled first.
struct AdapterInfoEx {
    char name[260];
    char description[132];
};
static_assert(sizeof(AdapterInfoEx) == 392, "AdapterInfoEx is 392 bytes");

// The enumeration exports take no capacity: they write at most this many records (Ethernet
// adapters only), so the caller's array must hold this many.
inline constexpr int kQnMaxAdapters = 10;

// --- Adapters and the connection ---------------------------------------------------------------

// Lists the Ethernet adapters into out; returns the number of records written, 0 on failure.
QN_API int QN_GetEchernet(AdapterInfo* out);
QN_API int QN_GetEchernetInfo(AdapterInfoEx* out);
// Opens a connection on the adapter of that name (letter case ignored); replyTimeoutMs bounds
// every wait for a reply. Returns null for a null or unknown name or when the adapter cannot be
// opened.
QN_API CWinpcap* QN_OPenCap(const char* adapterName, int replyTimeoutMs);
// Closes and frees a connection; null is ignored.
QN_API void QN_CloseCap(CWinpcap* handle);
// Sets the reply time-out; returns the milliseconds given.
QN_API int QN_SetTimeout(CWinpcap* handle, int milliseconds);

// --- Control commands ----------------------------------------------------------------------
// cells/count: the cascade layout's cells (rows x columns); exports act on every cell whose card
// number is not 0, in array order.

// Polls one card up to three times; on an answer from that card out[0] = its 16-bit value and
// out[1] = its type word (low byte the type code). out is untouched when no answer came.
QN_API bool QN_SearchController(CWinpcap* handle, uint8_t card, uint16_t out[2]);
// As QN_SearchController, the pair packed as out[0] + out[1] * 65536 (0 when not found).
QN_API bool QN_SearchLED(CWinpcap* handle, uint8_t card, uint32_t* out);
// Sends a poll to all cards with four fillers, behind whatever the current send queue holds.
// Returns whether the transmit succeeded.
QN_API bool QN_SendHeartBeat(CWinpcap* handle);
// The parameter block (or its short form) to each card, each answer awaited; stops at the first
// card that does not answer.
QN_API bool QN_SetScreenPara(CWinpcap* handle, const CardCell* cells, int count, const ScreenParams* block, bool apply,
                             bool shortForm);
// The parameter block to each non-zero card number of the array, three tries each.
QN_API bool QN_SetScreenPara2(CWinpcap* handle, const uint8_t* cardNumbers, int count, const ScreenParams* block,
                              bool apply);
// The parameter block to one card; true when a reply came.
QN_API bool QN_SetScreenParaById(CWinpcap* handle, uint8_t card, const ScreenParams* block, bool apply);
// The parameter block (or short form) to all cards three times, 100 ms apart, unanswered.
// Returns whether the sends succeeded.
QN_API bool QN_SetScreenParaBroadcast(CWinpcap* handle, const ScreenParams* block, bool shortForm);
// The cascade table from the cells' card numbers (the first 256); true when it was sent.
QN_API bool QN_SetUplink(CWinpcap* handle, const CardCell* cells, int count, bool apply);
// The cascade table numbering positions 1..255, sent three times; true when all were sent.
QN_API bool QN_InitUplink(CWinpcap* handle, bool apply);
// The wiring table to each card in 512-byte blocks (8 blocks below card type 3, else 16), each
// block tried up to three times. table holds 4096 or 8192 bytes accordingly.
QN_API bool QN_SetCoute(CWinpcap* handle, const CardCell* cells, int count, const uint8_t* table, bool apply,
                        int cardType);
// One gamma table (colour 0 red, 1 green, 2 blue) to each card.
QN_API bool QN_SetGamma(CWinpcap* handle, const CardCell* cells, int count, int colour, int bits, float gamma,
                        bool apply, bool keep16Bit);
// Gamma of the three colours and the wiring table to each card, applied, then a heartbeat.
QN_API bool QN_SetAll(CWinpcap* handle, const CardCell* cells, int count, const uint8_t* table,
                      const ScreenParams* block, int cardType);
// Sends a raw command payload (cut to 1500 bytes, padded to 46) and waits for one reply.
// reply may be null; when given, replyLength must be given too and holds its capacity on entry.
// On success *replyLength is the reply's full captured length (the whole frame, header
// included), which may be more than was copied: the first bytes of the frame are copied into
// reply, at most 1,500 (what the link keeps of a reply) and never more than the capacity. A
// null payload or a negative length is refused.
QN_API bool QN_SendData(CWinpcap* handle, const uint8_t* payload, int length, uint8_t* reply, int* replyLength);
// Writes value into byte 13 of block; sends nothing.
QN_API bool QN_TestCmd(CWinpcap* handle, uint8_t value, uint8_t* block, int unused);

// --- Bitmap frames -------------------------------------------------------------------------
// pixels: the picture bottom-up in blue, green, red, each row ((width + 3) / 4) x 12 bytes long.
// tileSize: tile width in the low byte, tile height in the high byte. cells/count: the cascade
// layout; every cell with a card number receives the frame, in ascending card number order.
// ackMode 0 sends without acknowledgement; otherwise every group of four rounds is polled,
// repeated (at most three times) until each card has every round, and applied. frameNo numbers
// the frames of a sequence from 1; showFlag 1 shows the picture at its last segment.
// *roundCounter (may be null) carries the round phase of a group left open between calls.
// Returns false without sending for a tile side of 0 or a grid the cards cannot take (more than
// 255 tile columns or rows, more than 4096 tiles per card, cards smaller than a tile), and for a
// negative filler count or one above what a send queue can hold after one frame. When no
// cell has a card number nothing is sent: true in fast mode, false in acknowledged mode. False
// when a group could not be delivered whole (acknowledged mode) or a transmit failed.
QN_API bool QN_SendBmp(CWinpcap* handle, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                       uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers,
                       int tailFillers, int* roundCounter);
// The same for cards of the second and third families (cardType 1, 2 or 3); tailFillers is
// not used. Fast mode, and acknowledged mode for cardType 1 and 2 (whose group polls wait the
// connection's reply time-out), leave the reply time-out as the caller set it. Acknowledged mode
// for cardType 3 waits 500 ms for each group's round acknowledgement and 1000 ms for the polls
// after it, and leaves the connection at 1000 ms once it has closed a group, whatever the outcome
// (until QN_SetTimeout sets another).
QN_API bool QN_SendBmp2(CWinpcap* handle, int ackMode, int frameNo, int showFlag, const uint8_t* pixels, uint16_t width,
                        uint16_t height, uint16_t tileSize, const CardCell* cells, int count, int gapFillers,
                        int tailFillers, int* roundCounter, int cardType);

// --- Firmware and the stored parameter file ------------------------------------------------

// Progress of a firmware transfer: id is the caller's id (QN_HardUpdate) or -2 (all cards,
// QN_HardUpdateFast); value a percentage 1..100 or a result code (-1 failed, -2 cancelled).
// Called on the thread that runs the export, while the export waits: it must return promptly
// and never wait for the caller's user-interface thread (post the value to it instead).
typedef void (*QnProgressFn)(void* user, intptr_t id, intptr_t value);

// Largest firmware data the 24-bit block offsets reach.
inline constexpr int kQnMaxFirmwareData = 0x1000000;

// Writes a firmware image into one card, every block answered. image: the 14-byte header, then
// dataSize bytes of data (1..kQnMaxFirmwareData). progress and cancel may be null.
// Returns 0 done, -1 failed (also for refused input), -2 cancelled.
QN_API int QN_HardUpdate(CWinpcap* handle, uint8_t card, const uint8_t* image, int dataSize, intptr_t id,
                         QnProgressFn progress, void* user, const std::atomic<int>* cancel);
// Writes a firmware image into the cards listed (card number in the low byte of each int) at
// once, without answers; pauses 15 s after the start frames, 35 ms per block and 25 s after the
// end frames (the cancel flag is looked at during the pauses too; a cancel in the closing pause
// ends it early with -2 although every frame is out). Returns 0 done, -2 cancelled, -1 for
// refused input (nothing sent).
QN_API int QN_HardUpdateFast(CWinpcap* handle, const uint8_t* image, int dataSize, const int* cards, int count,
                             QnProgressFn progress, void* user, const std::atomic<int>* cancel);

// The stored parameter file holds at most this many bytes.
inline constexpr int kQnMaxParamFile = 16380;

// Stores a parameter file (0..kQnMaxParamFile bytes) in every card of the cells; true when
// every card answered every block. Longer data is refused without sending.
QN_API bool QN_SaveParamFileToController(CWinpcap* handle, const CardCell* cells, int count, const uint8_t* data,
                                         int length);
// Reads the stored parameter file back from one card. *outLength holds out's capacity on entry;
// on success it is the file's length and out holds the file. A card that holds no file gives
// true with out and *outLength untouched. False when a block could not be read, or the stored
// length exceeds kQnMaxParamFile or the capacity.
QN_API bool QN_LoadParamFileFromController(CWinpcap* handle, uint8_t card, uint8_t* out, int* outLength);
