/*
 * Opens VST2 and VST3 plug-ins, shares each opened one between several shells by a use count, and
 * closes it when the last shell lets go. A shell first loads the module, then creates the plug-in,
 * swaps it in for the one it held, and for VST2 configures and opens it last. The module use is
 * given up after the instance use, because closing runs code inside the module. VST2 effects also
 * carry a host record in resvd1, from which the host callback answers. The remaining functions
 * read and write programs, state chunks and parameter values through the effect's dispatcher.
 */
#include "source/vst/TVstInstance.h"

#include "core/runtime/TThread.h"
#include "core/runtime/TextEncodings.h"
#include "core/runtime/Trace.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/Vst2Dispatch.h"
#include "source/vst/Vst2HostAnswers.h"
#include "source/vst/Vst2Programs.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

using namespace Tolvarine::Vst2;

namespace
{
// Guards the set of program-keeping plug-ins and the published shell member id: two creations on
// different threads must not change them at the same time.
std::recursive_mutex& ProgramSetMutex()
{
  // Recursive, so a thread that holds it while the plug-in's entry point runs can lock it again,
  // for example through IsProgramKeepingPlugin.
  static std::recursive_mutex mutex;
  return mutex;
}

QSet<int32_t>& ProgramKeepingPlugins()
{
  // Callers hold ProgramSetMutex for as long as they use the returned reference.
  static QSet<int32_t> ids;
  return ids;
}

QByteArray VendorText(AEffect* effect)
{
  char buffer[256];
  // A plug-in that writes nothing leaves empty text, and the last byte is forced to zero in case
  // it fills the whole buffer.
  std::memset(buffer, 0, sizeof(buffer));
  effect->dispatcher(effect, effGetVendorString, 0, 0, buffer, 0.0f);
  buffer[sizeof(buffer) - 1] = 0;
  return QByteArray(buffer);
}

// effCanDo answers as a 32-bit value: only -1 keeps open and close on the main thread.
bool OpensOnAnyThread(AEffect* effect)
{
  char text[] = "openCloseAnyThread";
  // The cast matters on 64 bits: a plug-in that returns -1 as a 32-bit value may arrive as
  // 0xFFFFFFFF, which equals -1 only after narrowing. An answer of 0 (don't know) counts as any
  // thread.
  return int32_t(effect->dispatcher(effect, effCanDo, 0, 0, text, 0.0f)) != -1;
}

intptr_t OpenOrClose(AEffect* effect, int32_t opcode)
{
  // On the main thread the plug-in is not asked at all. On another thread the question goes to the
  // effect itself, so it has to come before the close.
  if (IsMainThread() || OpensOnAnyThread(effect))
    return DispatchVst2Command(effect, opcode);
  return DispatchVst2CommandOnMainThread(effect, opcode);
}

void DropUse(TVstInstance* instance)
{
  // fetch_sub returns the count before the decrement: 2 means another shell still holds the
  // instance, 1 means this was the last use and the instance is deleted here.
  if (instance && instance->useCount.fetch_sub(1) <= 1)
    delete instance;
}

void TraceVst(ETypeMessage kind, char const* text)
{
  if (g_diagVst)
    Trace(kind, text);
}

void DestroyVst3Plugin(TVst3Plugin* plugin)
{
  delete plugin;
}
} // namespace

// --- TVstInstance ----------------------------------------------------------------------------------

TVstInstance::TVstInstance(QString const& path, TPluginRef const& reference, AEffect* vst2Effect)
    : effect(vst2Effect), ref(reference), modulePath(path)
{
}

TVstInstance::TVstInstance(QString const& path, TPluginRef const& reference,
                           Tolvarine::IPluginFactory* factory)
    : ref(reference), modulePath(path)
{
  // The plug-in gets the address of mutexOfPlugin, not the mutex itself. That member is already
  // initialised, since member initialisers run before this body.
  vst3 = new TVst3Plugin(factory, reference, &mutexOfPlugin);
  vst3->SetKeptUntilQuit(IsOwnPluginSetModule(path));
}

TVstInstance::~TVstInstance()
{
  if (effect)
  {
    // The plug-in may free the effect in effClose: the record is taken first.
    TVstHostData* const record = TVstHostData::Of(effect);
    if (g_diagVst)
      Trace(EMsgInfo, "Closing plugin %s", modulePath.toUtf8().constData());
    try
    {
      // An exception that left the destructor would end the process, so it is caught and reported,
      // and the record is still freed below.
      OpenOrClose(effect, effClose);
    }
    catch (...)
    {
      TraceVst(EMsgSystemError, "Can't close plugin");
      if (g_diagVst)
      {
        Trace(EMsgError, "%s (line %d) %s", "source/AudioEngine/ae_VstMain", __LINE__,
              "TVstInstance::~TVstInstance()");
        Trace(EMsgError, "%s (line %d) %s", "source/AudioEngine/ae_VstMain", __LINE__,
              "TVstInstance::~TVstInstance()");
      }
      TAudioQueue::ReportAudioEngineError(nullptr, ref.GetName(), 1017, 0, 0);
    }
    // Owner and editors hold shells, so none is left that could still read the record.
    delete record;
    // Only the address is compared: a later effect may be given the same one.
    ForgetVstProgramNameList(TFileName(modulePath), effect);
  }
  if (vst3)
  {
    TVst3Plugin* const plugin = vst3;
    vst3 = nullptr;
    // A parked object outlives this instance and its mutex.
    if (plugin->IsKeptUntilQuit())
      plugin->DetachInstanceMutex();
    // A true result leaves the deletion to this destructor; otherwise the object was parked and
    // must not be touched here again.
    if (KeepOwnSetPluginUntilQuit(plugin, plugin->IsKeptUntilQuit(), &DestroyVst3Plugin))
      delete plugin;
  }
}

// --- TVstShell -------------------------------------------------------------------------------------

TVstShell::TVstShell(TVstShell const& other)
    : module(other.module), instance(other.instance), closeUnderModuleLock(other.closeUnderModuleLock)
{
  // The source shell holds a use of its own, so the count is at least 1 here and the instance
  // cannot be deleted meanwhile.
  if (instance)
    ++instance->useCount;
}

TVstShell& TVstShell::operator=(TVstShell const& other)
{
  if (this == &other)
    return *this;
  // The new use is counted before the old one is dropped. When both shells hold the same instance
  // the count goes 2, 3, 2 and never comes near a close.
  TVstInstance* const taken = other.instance;
  if (taken)
    ++taken->useCount;
  // Must run while module is still the old one, because DropInstance locks the mutex of the module
  // the old instance came from.
  DropInstance();
  instance = taken;
  // The other's module is taken before this one's is released: the instance stays loaded.
  module = other.module;
  return *this;
}

TVstShell::~TVstShell()
{
  DropInstance();
  TVstModulePrivate::Release(module);
}

void TVstShell::DropInstance()
{
  TVstInstance* const dropped = instance;
  instance = nullptr;
  if (!dropped)
    return;
  // Without the flag no module mutex is held, since the close may then have to wait for the main
  // thread.
  TCriticalSection* const mutex = closeUnderModuleLock ? module.GetMutex() : nullptr;
  if (mutex)
    mutex->Lock();
  DropUse(dropped);
  if (mutex)
    mutex->Unlock();
}

// Works in two stages. Until the new instance is swapped in, a failure undoes everything and the
// shell keeps what it held. After that, a failed opening still throws, but the shell already owns
// the new instance and closes it when it drops it.
void TVstShell::InitVstPlugin(TPluginRef const& ref, QString const& modulePath, int blockSize,
                              EPluginUiContext context)
{
  if (ref.GetKind() != 7)
  {
    InitVst3Plugin(ref, modulePath);
    return;
  }
  AEffect* effect = nullptr;
  TVstModule loaded;
  try
  {
    if (!loaded.Load(modulePath))
      throw std::runtime_error("module not loaded");
    MainProc const entry = loaded.GetVst2Main();
    if (!entry)
      throw std::runtime_error("no entry point");
    QByteArray const id = ref.GetId();
    if (g_diagVst)
      Trace(EMsgInfo, "Creating plugin %s (%s)", modulePath.toUtf8().constData(), id.constData());
    HostCallback const callback =
        context == 2 || context == 3 || context == 4 ? &CB_AudioMasterVstMontage : &CB_AudioMasterVstElement;
    {
      std::lock_guard<std::recursive_mutex> lock(ProgramSetMutex());
      // Published only while the entry point runs, so that a module holding several plug-ins can
      // tell which one is wanted. The id is read as decimal text; text that is no number gives 0.
      g_currentShellMemberId = id.toLongLong();
      try
      {
        effect = entry(callback);
      }
      catch (...)
      {
        // Reset on the failure path too, or the next creation could see a stale id.
        g_currentShellMemberId = 0;
        throw;
      }
      g_currentShellMemberId = 0;
    }
    if (!effect)
      throw std::runtime_error("no effect");
    if (effect->magic != kEffectMagic || !effect->dispatcher)
    {
      // Not an effect record: nothing in it can be called, not even effClose.
      effect = nullptr;
      throw std::runtime_error("not an effect");
    }
    // The record answers the plug-in's questions about rate and block size from the start.
    auto* const record = new TVstHostData;
    record->blockSize = blockSize;
    // Keeps FreeIfUnused from deleting the record when an editor detaches; the instance's
    // destructor frees it.
    record->heldByInstance = true;
    effect->resvd1 = reinterpret_cast<intptr_t>(record);
    QByteArray const vendor = VendorText(effect);
    if (vendor.toLower().contains("universal audio"))
    {
      std::lock_guard<std::recursive_mutex> lock(ProgramSetMutex());
      ProgramKeepingPlugins().insert(effect->uniqueID);
    }
    // Decides the close rule for this shell, but is stored only after the swap, so a failure
    // before that leaves the old rule with the old instance.
    bool const anyThread = OpensOnAnyThread(effect);
    TCriticalSection* const mutex = loaded.GetMutex();
    mutex->Lock();
    auto* const created = new TVstInstance(modulePath, ref, effect);
    created->useCount = 1;
    TVstInstance* const previous = instance;
    instance = created;
    effect = nullptr; // the instance closes it from here on
    // The previous instance is closed while its own module is still held by the shell.
    DropUse(previous);
    mutex->Unlock();
    // The previous instance is closed: its module may go now.
    module = loaded;
    closeUnderModuleLock = anyThread;
  }
  catch (...)
  {
    TraceVst(EMsgError, "Can't create plugin");
    if (effect)
    {
      // As in the destructor, the record is fetched before effClose, after which the effect may no
      // longer exist. Here the effect was never handed to an instance.
      TVstHostData* const record = TVstHostData::Of(effect);
      try
      {
        DispatchVst2Command(effect, effClose);
      }
      catch (...)
      {
      }
      delete record;
    }
    TVstModulePrivate::Release(loaded);
    throw;
  }
  // Gives up only the local use; the shell's copy keeps the module loaded.
  TVstModulePrivate::Release(loaded);
  AEffect* const opened = instance->effect;
  instance->vendor = QString::fromUtf8(VendorText(opened));
  TraceVst(EMsgInfo, "Opening plugin");
  try
  {
    // Rate and block size are given before effOpen. The rate equals the one a new TVstHostData
    // starts with, so the callback and this call agree.
    opened->dispatcher(opened, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    opened->dispatcher(opened, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    OpenOrClose(opened, effOpen);
  }
  catch (...)
  {
    TraceVst(EMsgError, "Can't open plugin");
    // Nothing is cleaned up here: the instance belongs to the shell, whose release sends effClose.
    throw;
  }
  TraceVst(EMsgInfo, "InitVstPlugin done");
}

void TVstShell::InitVst3Plugin(TPluginRef const& ref, QString const& modulePath)
{
  TVstModule loaded;
  if (!loaded.Load(modulePath) || !loaded.GetFactory())
  {
    TVstModulePrivate::Release(loaded);
    TraceVst(EMsgError, "Can't create plugin");
    throw std::runtime_error("Can't create plugin");
  }
  if (g_diagVst)
    Trace(EMsgInfo, "Creating plugin %s (%s)", modulePath.toUtf8().constData(), ref.GetId().constData());
  TCriticalSection* const mutex = loaded.GetMutex();
  mutex->Lock();
  TVstInstance* created = nullptr;
  try
  {
    created = new TVstInstance(modulePath, ref, loaded.GetFactory());
  }
  catch (...)
  {
    // An exception becomes a null instance, so that success and failure both pass the one unlock
    // below.
    created = nullptr;
  }
  // An object without a component counts as a failure. It is deleted directly, since no shell has
  // counted it, and the previous instance stays in place.
  bool const usable = created && created->vst3 && created->vst3->HasComponent();
  if (usable)
  {
    created->useCount = 1;
    TVstInstance* const previous = instance;
    instance = created;
    DropUse(previous);
  }
  else
    delete created;
  mutex->Unlock();
  if (!usable)
  {
    TVstModulePrivate::Release(loaded);
    TraceVst(EMsgError, "Can't create plugin");
    throw std::runtime_error("Can't create plugin");
  }
  // Replaces the old module only now, after the previous instance was dropped.
  module = loaded;
  // The VST3 object is released on whichever thread drops the last shell.
  closeUnderModuleLock = true;
  TVstModulePrivate::Release(loaded);
  instance->vendor = instance->vst3->GetFactoryVendor();
}

bool TVstShell::UsesStateChunks() const
{
  if (!instance)
    return false;
  if (!instance->effect)
    return instance->vst3 != nullptr;
  int32_t const both = kFlagsHasEditor | kFlagsProgramChunks;
  // Compares with the full mask because one flag alone is not enough: a plug-in with chunks but no
  // editor is stored by its parameter values.
  return (instance->effect->flags & both) == both;
}

bool TVstShell::HasOwnEditor() const
{
  if (!instance)
    return false;
  if (!instance->effect)
    return instance->vst3 != nullptr;
  return (instance->effect->flags & kFlagsHasEditor) != 0;
}

QString TVstShell::CurrentProgramName() const
{
  if (!instance)
    return QString();
  if (instance->effect)
  {
    QMutexLocker lock(&instance->mutex);
    return GetVst2ProgramName(instance->effect, -1);
  }
  if (!instance->vst3)
    return QString();
  // The object keeps no program number of its own: the first program of its list is the current one.
  QMutexLocker lock(&instance->mutex);
  return instance->vst3->GetProgramName(0);
}

// --- TVstHostData ----------------------------------------------------------------------------------

TVstHostData::TVstHostData()
{
  std::memset(&timeInfo, 0, sizeof(timeInfo));
  timeInfo.sampleRate = 44100.0;
}

void TVstHostData::AttachEditor(intptr_t* resvd1, QObject* editor)
{
  if (!resvd1)
    return;
  // A record created here is not held by an instance, so it goes away again once its editor
  // detaches and no owner is set.
  if (!*resvd1)
    *resvd1 = reinterpret_cast<intptr_t>(new TVstHostData);
  reinterpret_cast<TVstHostData*>(*resvd1)->editor = editor;
}

void TVstHostData::DetachEditor(intptr_t* resvd1, QObject* editor)
{
  if (!resvd1 || !*resvd1)
    return;
  auto* const record = reinterpret_cast<TVstHostData*>(*resvd1);
  // If editor B has attached after editor A, a late detach of A leaves B in place.
  if (record->editor && record->editor.data() == editor)
    record->editor.clear();
  FreeIfUnused(resvd1);
}

void TVstHostData::FreeIfUnused(intptr_t* resvd1)
{
  if (!resvd1 || !*resvd1)
    return;
  auto* const record = reinterpret_cast<TVstHostData*>(*resvd1);
  // The editor is a QPointer, so one that was destroyed without detaching counts as gone.
  if (record->heldByInstance || record->owner || record->editor)
    return;
  // The field is zeroed afterwards, so Of gives null and a later AttachEditor creates a fresh
  // record.
  delete record;
  *resvd1 = 0;
}

TVstInstanceRef::TVstInstanceRef(TVstShell const& shell)
    : m_shell(shell.HasInstance() ? std::make_unique<TVstShell>(shell) : nullptr)
{
}

TVstInstanceRef::TVstInstanceRef(TVstInstanceRef const& other)
    : m_shell(other.m_shell ? std::make_unique<TVstShell>(*other.m_shell) : nullptr)
{
}

TVstInstanceRef& TVstInstanceRef::operator=(TVstInstanceRef const& other)
{
  // The new shell is built before the old one is destroyed, so an instance shared by both stays
  // open.
  if (this != &other)
    m_shell = other.m_shell ? std::make_unique<TVstShell>(*other.m_shell) : nullptr;
  return *this;
}

void TVstHostData::SetTransport(TVstShell const& shell, int sampleRate, bool playing)
{
  // Null for VST3 and for an empty shell, which have no effect; the call then does nothing.
  TVstHostData* const record = Of(shell.GetEffect());
  if (!record)
    return;
  record->timeInfo.sampleRate = sampleRate;
  // Replaces all flags, so a stop leaves 0.
  record->timeInfo.flags = playing ? kVstTransportPlaying : 0;
}

QObject* TVstHostData::Editor(TVstHostData const* record)
{
  if (!record)
    return nullptr;
  if (record->editor)
    return record->editor.data();
  if (record->owner && record->owner->handle.observer)
    return record->owner->handle.observer.data();
  return nullptr;
}

// --- Host callback and programs --------------------------------------------------------------------

intptr_t CB_AudioMasterVstElement(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt)
{
  if (opcode != audioMasterPinConnected)
    return Vst2HostCallback(effect, opcode, index, value, ptr, opt);
  TVstHostData const* const record = TVstHostData::Of(effect);
  // The plug-in can call back from its entry point, before it has a record. Without record or
  // owner the answer is 0, which means connected.
  if (!record || !record->owner)
    return 0;
  int32_t const channels = value == 0 ? record->inputChannels.load() : record->outputChannels.load();
  // The answer is inverted: 1 means not connected. With one channel, pin 0 gives 0 and pin 1 gives
  // 1; with two channels both give 0.
  return index == 1 && channels == 1 ? 1 : 0;
}

QString GetVst2ProgramName(AEffect* effect, int index)
{
  if (!effect || !effect->dispatcher)
    return QString();
  // Plug-ins write past the published 24 bytes: the buffer leaves them room and is cut at its end.
  char name[256];
  std::memset(name, 0, sizeof(name));
  int program = index;
  if (program == -1)
    program = int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f));
  // When the indexed query is not answered, the fallback asks for the current program's name,
  // whatever index was wanted.
  if (program < 0 || effect->dispatcher(effect, effGetProgramNameIndexed, program, 0, name, 0.0f) == 0)
  {
    // Clears anything the unanswered query may have left in the buffer.
    std::memset(name, 0, sizeof(name));
    effect->dispatcher(effect, effGetProgramName, 0, 0, name, 0.0f);
  }
  name[sizeof(name) - 1] = 0;
  return QString::fromLocal8Bit(name);
}

void SetVst2ProgramName(AEffect* effect, QString const& name)
{
  if (!effect || !effect->dispatcher)
    return;
  // One byte longer than the limit and zero-filled, so the text stays terminated: of a 30-byte
  // name 24 bytes are copied and text[24] remains 0.
  char text[kVstMaxProgNameLen + 1] = {};
  QByteArray const bytes = name.toLocal8Bit();
  std::memcpy(text, bytes.constData(), size_t(std::min(int(bytes.size()), kVstMaxProgNameLen)));
  effect->dispatcher(effect, effSetProgramName, 0, 0, text, 0.0f);
}

bool IsProgramKeepingPlugin(AEffect const* effect)
{
  if (!effect)
    return false;
  std::lock_guard<std::recursive_mutex> lock(ProgramSetMutex());
  // Looked up by unique id, so marking one instance covers every other instance of the same
  // plug-in.
  return ProgramKeepingPlugins().contains(effect->uniqueID);
}

int VstChunkIndex(AEffect const* effect)
{
  return IsProgramKeepingPlugin(effect) ? 0 : 1;
}

int VstChunkIndexForWrite(AEffect const* effect, bool noStoredProgram)
{
  // Mirrors saving: VstProgramToStore gives 0 for a plug-in that was not in the set, whose chunk
  // was read with index 1, so it is written back with 1 even if the plug-in has joined the set
  // since.
  return noStoredProgram || !IsProgramKeepingPlugin(effect) ? 1 : 0;
}

QByteArray ReadVst2StateChunk(AEffect* effect, int maxBytes)
{
  void* data = nullptr;
  intptr_t const size = effect->dispatcher(effect, effGetChunk, VstChunkIndex(effect), 0, &data, 0.0f);
  if (g_diagVst)
    Trace(EMsgInfo, "plugin effGetChunk -> %d bytes received (checksum: %08X)", int(size),
          size > 0 && data ? unsigned(ComputeCrc32(data, unsigned(size))) : 0u);
  // Compared at full width before the cast to int, so an oversized answer cannot wrap into a valid
  // one. A size equal to maxBytes is accepted.
  if (size <= 0 || size > maxBytes || !data)
    return QByteArray();
  // Copies the bytes, because the buffer belongs to the plug-in and may change with its next call.
  return QByteArray(static_cast<char const*>(data), int(size));
}

void WriteVst2StateChunk(AEffect* effect, QByteArray const& chunk, int stored)
{
  if (g_diagVst)
    Trace(EMsgInfo, "will call plugin effSetChunk with size: %d (checksum: %08X)", int(chunk.size()),
          unsigned(ComputeCrc32(chunk.constData(), unsigned(chunk.size()))));
  effect->dispatcher(effect, effSetChunk, VstChunkIndexForWrite(effect, stored == 0), intptr_t(chunk.size()),
                     const_cast<char*>(chunk.constData()), 0.0f);
  // Comes after the chunk, so that the program is selected in the bank just loaded.
  VstRestoreProgram(effect, stored);
}

void WriteVst2ParameterValues(AEffect* effect, QByteArray const& data)
{
  // The smaller of both counts wins: with 10 parameters and 18 bytes, 4 values are set and the
  // last 2 bytes are ignored. A negative numParams gives 0.
  int const count = std::min(std::max(0, int(effect->numParams)), int(data.size() / int(sizeof(float))));
  for (int i = 0; i < count; ++i)
  {
    float value = 0.0f;
    // Copied bytewise because the data need not be aligned for a float.
    std::memcpy(&value, data.constData() + size_t(i) * sizeof(float), sizeof(float));
    effect->setParameter(effect, i, value);
  }
}

int VstProgramToStore(AEffect* effect)
{
  if (!IsProgramKeepingPlugin(effect))
    return 0;
  int const program = int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f));
  // Shifted by one so that 0 can mean no stored program: program 0 is stored as 1 and program 5 as
  // 6, while a negative answer is taken as the first program.
  return program < 0 ? 1 : program + 1;
}

void VstRestoreProgram(AEffect* effect, int stored)
{
  // Undoes the shift: 6 selects program 5, while 0 or less leaves the plug-in's program alone.
  if (effect && stored > 0)
    effect->dispatcher(effect, effSetProgram, 0, stored - 1, nullptr, 0.0f);
}
