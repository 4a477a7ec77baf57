// The audio clipboard: a document that holds the last copied audio range, or none, and the checks every
// paste runs before it changes a document (equal sample rates, the 2 GB limit). Main thread only.
#pragma once

#include <QString>

#include <cstdint>

class TWave;

extern TWave* g_audioClipboard;

// A paste that would make a document reach this many bytes of audio is refused.
constexpr int64_t kPasteSizeLimit = 2000000000;

// Whether the system clipboard holds an audio range or file URLs, as the exchange layer installed
// answers it (false without one).
bool SystemClipboardHasAudio();
extern bool (*g_systemClipboardHasAudio)();
// The clipboard document holds audio; else, with checkSystemClipboard, what the system clipboard says.
bool HasAudioToPaste(bool checkSystemClipboard);
// Deletes the clipboard document when there is one, sets the clipboard to none and forgets the
// montage clipboard's track.
void FreeAudioClipboard();

bool CheckPaste(TWave const& destination, TWave const& source, bool checkRate, bool checkSize);
// Different rates ask the user; "no" gives false.
bool CheckPasteSampleRate(TWave const& destination, TWave const& source);
// Refuses (with the stop message) when destination and source bytes reach kPasteSizeLimit.
bool CheckPasteSize(TWave const& destination, TWave const& source);
// Refuses, with the same message, when frames more in every channel would reach the limit (also for
// a negative or unaddressable count).
bool CheckSizeIncrease(TWave const& destination, int64_t frames);
// The sum that CheckPasteSize compares with the limit.
int64_t PasteBytes(TWave const& destination, TWave const& source);

// The refusals of tools in Mid/Side edit mode (shown for 2000 ms).
void CheckNotMidSide();
void CheckNotMidSideOrSingleChannel();
// Shows a self-closing information message (the framework's AutoCloseMessage_Info, installed by the
// application); without it the text is logged. Any headless caller may use it.
extern void (*g_showAutoCloseInfo)(QString const& text, int milliseconds);
