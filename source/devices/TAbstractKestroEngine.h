// TAbstractKestroEngine: the audio device engine as the rest of the program sees it. The engine on
// the device library does not exist yet, so g_kestroEngine stays null in the program. Main thread.
#pragma once

class TAbstractKestroEngine
{
public:
  virtual ~TAbstractKestroEngine() = default;

  // The device's block size in frames.
  virtual int GetProcessBlockSize() const = 0;
};

// The one device engine, or null; the engine is not owned through this pointer.
extern TAbstractKestroEngine* g_kestroEngine;
