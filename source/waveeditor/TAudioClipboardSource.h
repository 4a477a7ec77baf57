// The record describing where the clipboard's audio comes from, for a montage paste. Main thread.
#pragma once

#include "core/files/TFileName.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TSamplePattern.h"

#include <cstdint>

class TAbstractMedia;

struct TAudioClipboardSource
{
  TFileName fileName;
  TFileName secondFileName;
  TSamplePattern pattern;
  frame_t start = 0;
  frame_t end = -1;
  int64_t channels = 0;
  TAbstractMedia* media = nullptr;
  TAbstractMedia* secondMedia = nullptr;
  // -1 while the montage clipboard is empty; else compared with the target track's kind.
  int32_t kind = -1;

  void Reset(int32_t newKind);
};

extern TAudioClipboardSource g_clipboardSource;

// The record for a range of a document's media.
void BuildClipboardSource(TAudioClipboardSource& record, TAbstractMedia* media, frame_t start, frame_t end,
                          int64_t channels);
