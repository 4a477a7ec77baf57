// The FLAC module for one test, registered as the program registers it at start-up; a test that
// registered it takes it away again, so the next test starts without codec modules.
#pragma once

#include "source/audiofile/FioPlugins.h"
#include "source/codecs/flac/FlacModule.h"

class TScopedFlacModule
{
public:
  TScopedFlacModule() : m_own(!FindFioPlugin(33) && RegisterFlacPlugin() == 0) {}
  ~TScopedFlacModule()
  {
    if (m_own)
    {
      DestroyFioPlugins();
      EndFlacLibrary();
    }
  }
  TScopedFlacModule(TScopedFlacModule const&) = delete;
  TScopedFlacModule& operator=(TScopedFlacModule const&) = delete;

private:
  bool const m_own;
};
