// The handle of an element: its reference, the element, the current parameter block, the hard
// bypass word, a closing flag, a mutex held around each processed block and a weak reference to the
// element's editor. One is embedded in every element; copies held elsewhere own a clone of the
// parameter block. Opcode 2 sent through a handle destroys the element.
#pragma once

#include "core/files/TFileName.h"
#include "source/AudioEngine/TRefOpcodes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class TAbstractAudioQueueElement;

class TPlugin
{
public:
  TPlugin() = default;
  // Shares the element; clones the source's parameter block when it has one.
  TPlugin(TPlugin const& other);
  TPlugin& operator=(TPlugin const& other);
  // Releases an owned block; a live editor that points back at this handle forgets it.
  ~TPlugin();

  // 0 for an empty handle. Opcode 2: the element's Dispatcher sees it, then the element is deleted
  // (an embedded handle goes with it; a copy becomes empty); returns 1.
  int Dispatch(int opcode, void* ptr = nullptr, int value = 0, void* extra = nullptr);
  // The element applies (reads) the block with its target index set to index; afterwards the
  // target index is -1.
  void SetOpcodes(TRefOpcodes* r, int index);
  void GetOpcodes(TRefOpcodes* r, int index);

  TPluginRef ref;
  TAbstractAudioQueueElement* element = nullptr;
  TRefOpcodes* params = nullptr;
  bool ownsParams = false;
  // Hard bypass: 0 active. Written by holders and opcode 31, read by the block path on the queue's
  // thread, hence atomic.
  std::atomic<int32_t> bypass{0};
  bool keepEditorOnClose = false;
  std::atomic<int32_t> closing{0};
  TFileName name;
  QString label;
  // The preset name the editor shows for the element.
  QString presetName;
  std::recursive_mutex processMutex;
  QPointer<QObject> observer;

private:
  void CopyFrom(TPlugin const& other);
  void ReleaseParams();
};
