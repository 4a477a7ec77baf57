// The output format a montage keeps for its renders; montages hold none yet, so there is none.
// Main thread.
#pragma once

class TAudioFileFormatConfig;
class TMontage;

// Null when the montage has no format of its own.
TAudioFileFormatConfig const* GetMontageOutputFormat(TMontage const& montage);
