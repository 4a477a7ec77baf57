#include "source/audiofile/AudioFileLog.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "core/runtime/TFlexList.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/WaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSet>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
TObject* NewLogEntry(long, int, char const*)
{
  return new TAudioFileLogEntry;
}

QRecursiveMutex& LogMutex()
{
  static QRecursiveMutex mutex;
  return mutex;
}

TFlexList<TAudioFileLogEntry>& LogList()
{
  static TFlexList<TAudioFileLogEntry> list(EAutoDeleteItems, &NewLogEntry);
  return list;
}

// Between start-up and quit the hook keeps the list in step.
std::atomic<bool> s_active{false};
int s_hookDepth = 0;
TAudioFileLogHooks s_hooks;

// Names are compared exactly: on this system two names that differ in case are two files, and the
// log deletes files.
bool SameName(TFileName const& a, TFileName const& b)
{
  return a.qString() == b.qString();
}

TAudioFileLogEntry* Find(TFileName const& name, int state = -2)
{
  for (TAudioFileLogEntry* entry : LogList())
    if (SameName(entry->fileName, name) && (state == -2 || entry->state == state))
      return entry;
  return nullptr;
}

bool HasRecordings()
{
  for (TAudioFileLogEntry* entry : LogList())
    if (entry->state == 0)
      return true;
  return false;
}

void DeleteFile(TFileName const& name)
{
  TFile::Delete(name, ENoException, TFile::EDeleteReadOnlyToo);
}

// Where the samples of a recording start: after the header of a Wave, AIFF or AU file that a crash
// left with its sizes unpatched, else at 0 (headerless data). The frames are what the file holds from
// there.
void FindRecordedData(TFileName const& name, TSamplePattern const& pattern, int64_t size, int64_t* offset,
                      int64_t* frames)
{
  *offset = 0;
  QByteArray const head = TFile::LoadFileBA(name, 65536);
  auto u32 = [&](int64_t at, bool big)
  {
    uint32_t v;
    std::memcpy(&v, head.constData() + at, 4);
    return big ? qFromBigEndian(v) : qFromLittleEndian(v);
  };
  bool const wave =
      head.size() >= 12 && (head.startsWith("RIFF") || head.startsWith("RF64")) && head.mid(8, 4) == "WAVE";
  bool const aiff =
      head.size() >= 12 && head.startsWith("FORM") && (head.mid(8, 4) == "AIFF" || head.mid(8, 4) == "AIFC");
  if (wave || aiff)
    for (int64_t at = 12; at + 8 <= head.size();)
    {
      QByteArray const id = head.mid(int(at), 4);
      if (wave && id == "data")
      {
        *offset = at + 8;
        break;
      }
      // The sound data chunk begins with its own offset and block size.
      if (aiff && id == "SSND")
      {
        if (at + 16 <= head.size())
          *offset = at + 16 + int64_t(u32(at + 8, true));
        break;
      }
      int64_t const chunk = int64_t(u32(at + 4, aiff));
      at += 8 + chunk + (chunk & 1);
    }
  else if (head.size() >= 24 && head.startsWith(".snd"))
    *offset = int64_t(u32(4, true));
  int64_t const frame =
      int64_t(WaveBytesPerSample(pattern.m_formatFlags)) * std::max(pattern.m_channelCount, 1);
  *frames = frame > 0 ? std::max<int64_t>(0, size - *offset) / frame : 0;
}

// A save was cut off while it replaced a file: a file kept aside goes back under its name when
// nothing carries that name any more (the replacement never arrived); everything else of the save
// goes, and the file under the name stays as it is, old or new, but whole.
void FinishInterruptedReplacement(TAudioFileLogEntry const& entry)
{
  if (!TFile::Exist(entry.fileName))
    return;
  if (!entry.restoreTo.IsEmpty() && !TFile::Exist(entry.restoreTo) &&
      TFile::Rename(entry.fileName, entry.restoreTo, true, ENoException))
    return;
  DeleteFile(entry.fileName);
}

TAutoSetting s_logSetting("__audioFileLogCriticalSection", nullptr, &EndAudioFileLog);

bool SameFile(TFileName const& a, TFileName const& b)
{
  struct stat first, second;
  return ::stat(a.ToUtf8().constData(), &first) == 0 && ::stat(b.ToUtf8().constData(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

TAudioFileLogEntry::TAudioFileLogEntry(int state_, TFileName const& name, TSamplePattern const& pattern_,
                                       bool deleteWhenClosed_)
    : state(state_), fileName(name), pattern(pattern_), deleteWhenClosed(deleteWhenClosed_)
{
}

void TAudioFileLogEntry::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  stream.SetValue(state, "con");
  stream.SetValue(fileName.qString(), "fn");
  pattern.Save(stream, "sp", 0);
  stream.SetValue(deleteWhenClosed, "dcl");
  if (!restoreTo.IsEmpty())
    stream.SetValue(restoreTo.qString(), "rto");
}

bool TAudioFileLogEntry::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  state = stream.GetValue(-1, "con");
  fileName = TFileName(stream.GetValue(QString(), "fn"));
  pattern.Load(stream, "sp", 0);
  deleteWhenClosed = stream.GetValue(false, "dcl");
  restoreTo = TFileName(stream.GetValue(QString(), "rto"));
  return true;
}

void InstallAudioFileLogHooks(TAudioFileLogHooks const& hooks)
{
  s_hooks = hooks;
}

TAudioFileLogHooks const& GetAudioFileLogHooks()
{
  return s_hooks;
}

TFileName GetAudioFileLogName()
{
  return GetSettingFile("Cache/AudioFileLog.dat", ESettingScopeActive);
}

void LogAudioFile(TFileName const& name, bool save)
{
  QMutexLocker const lock(&LogMutex());
  // Peak files lie beside a Wave file whatever the folder setting says.
  if (name.HasExtension("wav"))
  {
    LogAudioFile(TFileName(name.qString() + QStringLiteral(".gpk")), false);
    LogAudioFile(TFileName(name.qString() + QStringLiteral(".mpk")), false);
  }
  if (TAudioFileLogEntry* entry = Find(name))
    entry->deleteWhenClosed = true;
  else
    LogList().Append(new TAudioFileLogEntry(1, name, g_defaultPcmPattern, true));
  if (save)
    SaveAudioFileLog();
}

void LogRecordingFile(TFileName const& name, TSamplePattern const& pattern)
{
  // Outside a running session (tools, tests, quitting) nothing may recover it later.
  if (!s_active.load())
    return;
  QMutexLocker const lock(&LogMutex());
  if (TAudioFileLogEntry* entry = Find(name, 0))
    entry->pattern = pattern;
  else
    LogList().Append(new TAudioFileLogEntry(0, name, pattern, false));
  SaveAudioFileLog();
}

void LogReplacementFile(TFileName const& name, TFileName const& restoreTo)
{
  if (!s_active.load())
    return;
  QMutexLocker const lock(&LogMutex());
  auto* entry = new TAudioFileLogEntry(2, name, g_defaultPcmPattern, false);
  entry->restoreTo = restoreTo;
  LogList().Append(entry);
  SaveAudioFileLog();
}

void UnlogAudioFile(TFileName const& name, bool save)
{
  QMutexLocker const lock(&LogMutex());
  TAudioFileLogEntry* const entry = Find(name);
  if (!entry)
    return;
  LogList().Delete(entry);
  if (save)
    SaveAudioFileLog();
}

void SaveAudioFileLog()
{
  QMutexLocker const lock(&LogMutex());
  try
  {
    TFileName const file = GetAudioFileLogName();
    TFile::EnsurePath(file.GetPath(), ENoException);
    TTaggedOutputStream stream(ETaggedMode, "AudioFileLogEntry", EAutoDeleteItems);
    LogList().WriteState(stream, 0, "sta", 0);
    stream.SaveAs(file, false, false, false);
  }
  catch (...)
  {
  }
}

void LoadAudioFileLog()
{
  {
    QMutexLocker const lock(&LogMutex());
    TFileName const file = GetAudioFileLogName();
    if (TFile::Exist(file))
    {
      try
      {
        TTaggedInputStream stream(ETaggedMode, file, EAutoDeleteItems, ENoException);
        if (stream.HasData() && QByteArray(stream.m_rootName.c_str()) == "AudioFileLogEntry")
          LogList().RestoreState(stream, 0, "sta", 0);
      }
      catch (...)
      {
        // What was read before the damage stays.
      }
      for (TAudioFileLogEntry* entry = LogList().GetHead(); entry;)
      {
        TAudioFileLogEntry* const next = TFlexList<TAudioFileLogEntry>::GetNext(entry);
        if (entry->state != 0)
        {
          if (entry->state == 1 && entry->deleteWhenClosed)
            DeleteFile(entry->fileName);
          else if (entry->state == 2)
            FinishInterruptedReplacement(*entry);
          LogList().Delete(entry);
        }
        entry = next;
      }
      // The recordings of a crashed session wait in the file until they are recovered or discarded,
      // so that a second crash before the question loses nothing.
      if (HasRecordings())
        SaveAudioFileLog();
      else
        DeleteFile(file);
    }
    // A save of the log killed midway leaves its temporary beside it; a live process's is its own.
    TFile::DeleteTempFilesOfEndedProcesses(file.GetPath());
    s_hookDepth = 0;
    s_active.store(true);
  }
  TFile::SetFileOperationHook(&OnFileOperation);
}

void InitAudioFileLog()
{
  LoadAudioFileLog();
}

void RecoverLostRecordings()
{
  QList<TAudioFileLogEntry> recordings;
  {
    QMutexLocker const lock(&LogMutex());
    for (TAudioFileLogEntry* entry : LogList())
      if (entry->state == 0)
        recordings.append(*entry);
  }
  for (TAudioFileLogEntry const& recording : recordings)
  {
    TFileName const& name = recording.fileName;
    int64_t const size = TFile::Exist(name) ? TFile::GetSize(name, ENoException) : 0;
    bool remove = true;
    if (size < 1)
      DeleteFile(name);
    else
    {
      // No way to ask, or to open: the recording stays for a later start.
      ERecoveryAnswer const answer = s_hooks.askRecovery ? s_hooks.askRecovery(name) : ERecoveryCancel;
      if (answer == ERecoveryDiscard)
        DeleteFile(name);
      else if (answer == ERecoveryOk && s_hooks.openRecovered)
      {
        int64_t offset = 0, frames = 0;
        FindRecordedData(name, recording.pattern, size, &offset, &frames);
        // A file that cannot be opened was reported by the opener; it stays on disk.
        if (TAudioFile* const file = s_hooks.openRecovered(name, recording.pattern, offset, frames))
          if (!s_hooks.adoptRecovered || !s_hooks.adoptRecovered(file, recording.pattern))
          {
            // Opened but no document took it: offer it again at the next start.
            ReleaseAudioFileObject(file);
            remove = false;
          }
      }
      else
        remove = false;
    }
    if (remove)
    {
      QMutexLocker const lock(&LogMutex());
      if (TAudioFileLogEntry* const entry = Find(name, 0))
        LogList().Delete(entry);
    }
  }
  if (recordings.isEmpty())
    return;
  QMutexLocker const lock(&LogMutex());
  if (LogList().IsEmpty())
    DeleteFile(GetAudioFileLogName());
  else
    SaveAudioFileLog();
}

void EndAudioFileLog()
{
  QMutexLocker const lock(&LogMutex());
  s_active.store(false);
  // Recordings the user kept for later (or that were still being written) stay in the file.
  QList<TAudioFileLogEntry*> others;
  for (TAudioFileLogEntry* entry : LogList())
    if (entry->state != 0)
      others.append(entry);
  for (TAudioFileLogEntry* entry : others)
    LogList().Delete(entry);
  if (HasRecordings())
    SaveAudioFileLog();
  else
    DeleteFile(GetAudioFileLogName());
}

void OnFileOperation(TFileName const& name, TFile::EOperation operation, int flags)
{
  if (!s_active.load())
    return;
  QMutexLocker const lock(&LogMutex());
  // Deleting a file calls the hook again.
  if (s_hookDepth > 0 || !s_active.load())
    return;
  ++s_hookDepth;
  if (operation != TFile::EDeleted && s_hooks.notifyFile)
    s_hooks.notifyFile(name, int(operation), flags);
  if (operation == TFile::EClosed || operation == TFile::EDeleted)
  {
    TAudioFileLogEntry* const entry = Find(name);
    if (entry && (operation == TFile::EDeleted || entry->deleteWhenClosed))
    {
      DeleteFile(name);
      LogList().Delete(entry);
    }
  }
  --s_hookDepth;
}

QList<TAudioFileLogEntry> GetAudioFileLogEntries()
{
  QMutexLocker const lock(&LogMutex());
  QList<TAudioFileLogEntry> entries;
  for (TAudioFileLogEntry* entry : LogList())
    entries.append(*entry);
  return entries;
}

TFileName KeepAside(TFileName const& name, QList<TAside>& asides)
{
  TFileName const folder = name.GetPath();
  TAside entry{name, TFile::GetTempName(&folder), false};
  LogReplacementFile(entry.aside, name);
  entry.linked = ::link(name.ToUtf8().constData(), entry.aside.ToUtf8().constData()) == 0;
  if (!entry.linked)
  {
    try
    {
      TFile::Rename(name, entry.aside, true, ECanThrow);
    }
    catch (...)
    {
      UnlogAudioFile(entry.aside, true);
      throw;
    }
  }
  asides.append(entry);
  return entry.aside;
}

void PutBack(QList<TAside>& asides)
{
  for (int i = asides.size() - 1; i >= 0; --i)
  {
    TAside const& entry = asides[i];
    if (entry.linked && SameFile(entry.name, entry.aside))
      TFile::Delete(entry.aside, ENoException, TFile::EDeleteReadOnlyToo);
    else
      TFile::Rename(entry.aside, entry.name, false, ENoException);
    UnlogAudioFile(entry.aside, true);
  }
  asides.clear();
}
