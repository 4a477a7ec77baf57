// TOpenArguments: what the framework hands a document factory besides the file name when it opens a
// file: headerless-file parameters chosen by the user (not owned; may be null) and three switches.
// A plain value; main thread.
#pragma once

class TSpecialAudioFileConfig;

struct TOpenArguments
{
  TSpecialAudioFileConfig const* headerless = nullptr;
  bool refuseDecoding = false;
  bool showErrors = true;
  bool noHeaderlessPattern = true;
};
