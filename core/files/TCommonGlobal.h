// TCommonGlobal: the core library's process-wide state (per-thread records, the main thread's TThread,
// the block cache, the shared read-ahead and write-behind threads). Built while the library loads, on
// the loading thread, by the first TSmartGlobalInit, and destroyed by the last one at unload.
#pragma once

#include "core/files/TParallelReader.h"
#include "core/files/TParallelWriter.h"
#include "core/runtime/TMemoryBlockCache.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadGlobalData.h"

#include <QThreadStorage>

#pragma GCC visibility push(default)

class TCoreExternData;

// Each thread's record; Qt deletes a thread's record (and so its notification queue) when the thread
// ends or the record is replaced.
using TThreadDataStorage = QThreadStorage<TThreadGlobalData*>;

// Removes and deletes the calling thread's record when destroyed.
class TFinalCleaner
{
public:
  explicit TFinalCleaner(TThreadDataStorage* storage) : m_storage(storage) {}
  ~TFinalCleaner();
  TFinalCleaner(TFinalCleaner const&) = delete;
  TFinalCleaner& operator=(TFinalCleaner const&) = delete;

private:
  TThreadDataStorage* m_storage;
};

class TCommonGlobal
{
public:
  // Makes itself the global object and adopts the calling thread as "MainThread".
  TCommonGlobal();
  // Ends the caches of the file layer, then the members in reverse order: the writer, the reader, the
  // block cache, the main thread's TThread, the calling thread's record, the storage.
  ~TCommonGlobal();
  TCommonGlobal(TCommonGlobal const&) = delete;
  TCommonGlobal& operator=(TCommonGlobal const&) = delete;

  TThreadDataStorage& GetThreadStorage() { return m_threadStorage; }
  TThread& GetMainThread() { return m_mainThread; }
  TMemoryBlockCache& GetBlockCache() { return m_blockCache; }
  TParallelReader& GetReader() { return m_reader; }
  TParallelWriter& GetWriter() { return m_writer; }

private:
  TThreadDataStorage m_threadStorage;
  TFinalCleaner m_finalCleaner{&m_threadStorage};
  TThread m_mainThread{"MainThread", nullptr};
  TMemoryBlockCache m_blockCache;
  TParallelReader m_reader;
  TParallelWriter m_writer;
  TCoreExternData* m_defaultExternData = nullptr;
};

// The global object; set while it is being constructed, null once it is destroyed.
extern TCommonGlobal* Global;

// The global object. A caller that comes before every TSmartGlobalInit in the load order, or after the
// last at unload, gets one built on the spot, which then lives to the end of the process.
TCommonGlobal& GetCommonGlobal();

// One static instance in each unit whose statics need the global object: the first one constructed
// builds it, the last one destroyed runs the registry's last save and destroys it.
class TSmartGlobalInit
{
public:
  TSmartGlobalInit();
  ~TSmartGlobalInit();
  TSmartGlobalInit(TSmartGlobalInit const&) = delete;
  TSmartGlobalInit& operator=(TSmartGlobalInit const&) = delete;

  static int s_count;
};

// For a host that builds the global object itself: makes it the global one, on the calling thread as
// the main thread.
class TInitThreadLocalStorageSystem
{
public:
  explicit TInitThreadLocalStorageSystem(TCommonGlobal* global);
  TInitThreadLocalStorageSystem(TInitThreadLocalStorageSystem const&) = delete;
  TInitThreadLocalStorageSystem& operator=(TInitThreadLocalStorageSystem const&) = delete;
};

#pragma GCC visibility pop
