// The output format a montage keeps for its renders: its own render format record. Main thread.
#pragma once

class TAudioFileFormatConfig;
class TMontage;

// The montage's render format ("paf"); never null.
TAudioFileFormatConfig const* GetMontageOutputFormat(TMontage const& montage);
