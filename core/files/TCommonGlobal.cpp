#include "core/files/TCommonGlobal.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TCoreExternData.h"
#include "core/files/TMultiFileBuffer.h"
#include "core/runtime/LogCategories.h"
#include "core/text/TStringPattern.h"

#include <QLoggingCategory>

// Constant-initialised: the first TSmartGlobalInit may run before this unit's initialisers.
TCommonGlobal* Global = nullptr;
int TSmartGlobalInit::s_count = 0;

namespace
{
TSmartGlobalInit const s_smartGlobalInit;

// Ends the file threads once every other setting has written its files: "#" sorts first, so this
// hook is saved last.
void EndFileThreads()
{
  TCommonGlobal& global = GetCommonGlobal();
  // The writer must still drain its queue when ending the reader fails.
  try
  {
    global.GetReader().EndThread();
  }
  catch (...)
  {
    qCWarning(LogQuitting()) << "Ending the read-ahead thread failed";
  }
  global.GetWriter().EndThread();
}

// Never destroyed: a destroyed setting leaves the registry, and the last TSmartGlobalInit may run the
// registry's last save after this unit's static objects are gone.
TAutoSetting* const s_commonGlobalHook =
    new TAutoSetting("#CommonGlobal", static_cast<TAutoSetting::THookLoad>(nullptr), &EndFileThreads);
} // namespace

TFinalCleaner::~TFinalCleaner()
{
  // Replacing the record makes the storage delete it.
  if (m_storage && m_storage->hasLocalData())
    m_storage->setLocalData(nullptr);
}

TCommonGlobal::TCommonGlobal()
{
  g_qtMainThread = QThread::currentThread();
  Global = this;
  m_mainThread.InitAsCurrentThread("MainThread");
  m_defaultExternData = new TCoreExternData;
  SetCoreExternalData(m_defaultExternData);
}

TCommonGlobal::~TCommonGlobal()
{
  SetCoreExternalData(nullptr);
  delete m_defaultExternData;
  m_defaultExternData = nullptr;
  MultiFileBufferEnd();
  ClearAllCachedPageAlignedMemory(true);
  ClearPatternMatchingCaches();
}

TCommonGlobal& GetCommonGlobal()
{
  if (!Global)
    new TCommonGlobal; // makes itself the global object
  return *Global;
}

TSmartGlobalInit::TSmartGlobalInit()
{
  if (s_count++ == 0 && !Global)
    Global = new TCommonGlobal;
}

TSmartGlobalInit::~TSmartGlobalInit()
{
  if (--s_count != 0)
    return;
  // The global object goes in any case: its destruction is what ends the library cleanly.
  try
  {
    DeleteGlobalObjects2();
  }
  catch (...)
  {
    qCWarning(LogQuitting()) << "The last save of the settings failed";
  }
  delete Global;
  Global = nullptr;
}

TInitThreadLocalStorageSystem::TInitThreadLocalStorageSystem(TCommonGlobal* global)
{
  g_qtMainThread = QThread::currentThread();
  Global = global;
  if (global)
    global->GetMainThread().InitAsCurrentThread("MainThread");
}
