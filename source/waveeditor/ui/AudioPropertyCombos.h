// Least form until the processing dialogs grow it: the fillers of the audio-property combo boxes
// (channels, bit depth, a montage's channel set). Item values: channel counts (-2 two mono files),
// signed bit counts (-32 float). Main thread.
#pragma once

class QComboBox;
class TSamplePattern;

// 1 mono, 2 stereo and, with withSplitStereo, -2 (two mono files).
void FillChannelCountCombo(QComboBox* combo, bool withSplitStereo);
// 8 (with with8Bit), 16, 20, 24 and -32 (32-bit float, in a distinct font).
void FillBitDepthCombo(QComboBox* combo, bool with8Bit);
// One fixed, disabled stereo choice (value 1); the pattern's channel set becomes stereo.
void FillChannelSetCombo(QComboBox* combo, int mode, TSamplePattern& pattern, int unused);
