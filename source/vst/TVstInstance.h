// One opened VST plug-in shared by its element, parameter blocks and editors (TVstInstance), the
// handle each of them owns on it (TVstShell: one use of the module, one of the instance; the last
// shell closes the plug-in), the host record hung on a VST2 effect (TVstHostData) and the element
// host callback. Shells and instance creation may be used from any thread; see TVstShell.
#pragma once

#include "platform/tolvarine/Vst2Abi.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/TPluginRef.h"
#include "source/vst/VstModules.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class TAbstractAudioQueueElement;
class TVst3Plugin;

namespace Tolvarine
{
class IPluginFactory;
}

// The opened plug-in. No virtual operations; only shells create and destroy it.
class TVstInstance
{
public:
  TVstInstance(QString const& modulePath, TPluginRef const& ref, Tolvarine::Vst2::AEffect* effect);
  // Creates the VST3 object of the reference's class from the module's factory; vst3 may have no
  // component afterwards, which the caller treats as a failed creation.
  TVstInstance(QString const& modulePath, TPluginRef const& ref, Tolvarine::IPluginFactory* factory);
  TVstInstance(TVstInstance const&) = delete;
  TVstInstance& operator=(TVstInstance const&) = delete;
  // Closes the plug-in (effClose on the thread the plug-in allows); a close that throws is reported as
  // error 1017 and the destruction goes on. The first VST3 object of the own plug-in set is parked
  // until quit instead of destroyed.
  ~TVstInstance();

  Tolvarine::Vst2::AEffect* effect = nullptr;
  TVst3Plugin* vst3 = nullptr;
  // Shells holding the instance; they change it on any thread.
  std::atomic<int32_t> useCount{0};
  TPluginRef ref;
  QString modulePath;
  QString vendor;
  // Held around every call into the plug-in (processing, parameter loops, chunks, programs). A
  // recursive QMutex, because the VST3 object takes the same lock through mutexOfPlugin (and only
  // try-locks it on the audio thread).
  QMutex mutex{QMutex::Recursive};
  QMutex* mutexOfPlugin = &mutex;
};

class TVstShell
{
public:
  TVstShell() = default;
  // One more use of the other's module and instance; the close rule of the other's plug-in.
  TVstShell(TVstShell const& other);
  // Callers assign only from a shell that holds an instance; the flag keeps its value.
  TVstShell& operator=(TVstShell const& other);
  // Drops the instance use (under the module's mutex when closeUnderModuleLock is set), then the
  // module use.
  ~TVstShell();

  bool HasInstance() const { return instance != nullptr; }
  // Loads and opens the plug-in into this shell; kind 7 is VST2, any other kind VST3. Throws
  // std::runtime_error on failure. Any thread: when the plug-in must be opened on the main thread,
  // the caller waits until the main thread has opened it.
  void InitVstPlugin(TPluginRef const& ref, QString const& modulePath, int blockSize,
                     EPluginUiContext context);
  // VST2: both effFlagsHasEditor and effFlagsProgramChunks; otherwise its parameter values are its state.
  bool UsesStateChunks() const;
  bool HasOwnEditor() const;
  // Empty without an instance.
  QString CurrentProgramName() const;
  // Null without an instance or for VST3.
  Tolvarine::Vst2::AEffect* GetEffect() const { return instance ? instance->effect : nullptr; }

  TVstModule module;
  TVstInstance* instance = nullptr;
  // The plug-in opens and closes on any thread: its last release happens under the module's mutex.
  bool closeUnderModuleLock = true;

private:
  void InitVst3Plugin(TPluginRef const& ref, QString const& modulePath);
  void DropInstance();
};

// A shared reference to an opened instance, held by an object that uses the plug-in its element
// opened (the montage object beside the engine's element of the same slot): a shell of its own, so
// the plug-in closes when the last holder lets go, whichever that is. Empty by default.
class TVstInstanceRef
{
public:
  TVstInstanceRef() = default;
  // One more use of the shell's module and instance; empty when the shell holds none.
  explicit TVstInstanceRef(TVstShell const& shell);
  TVstInstanceRef(TVstInstanceRef const& other);
  TVstInstanceRef& operator=(TVstInstanceRef const& other);
  ~TVstInstanceRef() = default;

  // Null when empty.
  TVstInstance* Get() const { return m_shell ? m_shell->instance : nullptr; }
  TVstShell* Shell() const { return m_shell.get(); }
  // Drops the uses; the last one closes the plug-in. The reference is empty afterwards.
  void Release() { m_shell.reset(); }

private:
  std::unique_ptr<TVstShell> m_shell;
};

// The host record on a VST2 effect's resvd1: the element running the plug-in, its editor and the
// time information answered to audioMasterGetTime, with the sample rate and block size the host
// last gave the plug-in, which the host callback answers without calling the plug-in. It lives while
// the instance, the owner or a live editor needs it. Counts and block size are read on any thread.
class TVstHostData
{
public:
  TVstHostData();

  // Inline: the plug-in checker answers from the shared table without the rest of the instance.
  static TVstHostData* Of(Tolvarine::Vst2::AEffect const* effect)
  {
    return effect ? reinterpret_cast<TVstHostData*>(effect->resvd1) : nullptr;
  }
  // Creates the record when the pointer is null and refers it to the editor.
  static void AttachEditor(intptr_t* resvd1, QObject* editor);
  // Forgets the editor when it is this one; frees the record when nothing needs it any more.
  static void DetachEditor(intptr_t* resvd1, QObject* editor);
  // The shell's VST2 effect with a record: the rate and kVstTransportPlaying or 0.
  static void SetTransport(TVstShell const& shell, int sampleRate, bool playing);
  // Frees the record when neither an instance, an owner nor a live editor needs it.
  static void FreeIfUnused(intptr_t* resvd1);

  // Null for a missing record.
  static TAbstractAudioQueueElement* Owner(TVstHostData const* record)
  {
    return record ? record->owner : nullptr;
  }
  static Tolvarine::Vst2::VstTimeInfo* TimeInfo(TVstHostData* record)
  {
    return record ? &record->timeInfo : nullptr;
  }
  // The live editor, else the owner element's live observer, else null.
  static QObject* Editor(TVstHostData const* record);

  TAbstractAudioQueueElement* owner = nullptr;
  QPointer<QObject> editor;
  Tolvarine::Vst2::VstTimeInfo timeInfo;
  // The owner's channel counts, which audioMasterPinConnected answers from.
  std::atomic<int32_t> inputChannels{0};
  std::atomic<int32_t> outputChannels{0};
  std::atomic<int32_t> blockSize{0};
  std::atomic<bool> heldByInstance{false};
};

// The element host callback: audioMasterPinConnected from the owner's channel counts (pin 1 is not
// connected on a mono side), every other request from the shared table (Vst2HostCallback).
intptr_t CB_AudioMasterVstElement(Tolvarine::Vst2::AEffect* effect, int32_t opcode, int32_t index,
                                  intptr_t value, void* ptr, float opt);

// The name of a program (-1: the current one), read as local 8-bit text.
QString GetVst2ProgramName(Tolvarine::Vst2::AEffect* effect, int index);
// Names the current program: local 8-bit text cut at 24 bytes.
void SetVst2ProgramName(Tolvarine::Vst2::AEffect* effect, QString const& name);

// Plug-ins whose vendor text contains "Universal Audio" keep their state as a bank chunk with the
// current program, not as a program chunk. The set of their unique ids grows during the run.
bool IsProgramKeepingPlugin(Tolvarine::Vst2::AEffect const* effect);
// The index for effGetChunk: 0 (bank) for such a plug-in, else 1 (program); 1 for null.
int VstChunkIndex(Tolvarine::Vst2::AEffect const* effect);
// The index for effSetChunk: 0 only for such a plug-in with a stored program.
int VstChunkIndexForWrite(Tolvarine::Vst2::AEffect const* effect, bool noStoredProgram);
// The plug-in's state chunk from effGetChunk at VstChunkIndex, traced when tracing is on; empty when
// the plug-in gives none, or more than maxBytes (a state that could not be restored). The caller holds
// the instance mutex.
QByteArray ReadVst2StateChunk(Tolvarine::Vst2::AEffect* effect, int maxBytes);
// effSetChunk of a chunk the caller has checked, then the stored program (as VstRestoreProgram).
// The caller holds the instance mutex.
void WriteVst2StateChunk(Tolvarine::Vst2::AEffect* effect, QByteArray const& chunk, int stored);
// Parameter values stored as consecutive 32-bit floats; values the data does not hold leave the
// plug-in's own. The caller holds the instance mutex.
void WriteVst2ParameterValues(Tolvarine::Vst2::AEffect* effect, QByteArray const& data);
// effGetProgram + 1 (at least 1) for such a plug-in, else 0: the block's "BankCode".
int VstProgramToStore(Tolvarine::Vst2::AEffect* effect);
// effSetProgram (stored - 1) when stored > 0.
void VstRestoreProgram(Tolvarine::Vst2::AEffect* effect, int stored);
