// A clip's colour number: the user's choice, or the first conditional colour of the montage colour
// style whose conditions the clip meets, chosen again when the style or the clip changes. Colour
// changes are not undoable. Main thread only.
#pragma once

class TClip;
class TMontageStyle;

// Flags of TClip::m_flags: the user chose the colour; a condition chose it.
constexpr int kUserClipColorFlag = 0x200;
constexpr int kConditionalClipColorFlag = 0x040;

// The user's colour number (1 .. 20), or 0: the conditions choose again. Whether it changed.
bool SetUserClipColor(TClip& clip, int color);
// Every open montage chooses its clips' conditional colours again from g_montageStyle; those that
// changed are redrawn.
void RefreshMontageClipColors();
