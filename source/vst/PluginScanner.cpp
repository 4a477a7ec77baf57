/*
 * Settles each scanned module from the cache, the ignore list or a fresh probe, and turns the
 * outcome into registrations, module records and cache entries. EvaluateModules walks the file
 * list in order and hands a module that needs a probe either to TProbeRunner, which starts checker
 * programs ahead of their turn, or to Check1VstPlugin, which runs one probe alone. On both ways
 * RunProbe and AskPlugin gather their findings in a TProbe holding a copy of the cache record, and
 * ApplyProbe writes them to the shared state later. NeedsCheckerProbe repeats the decisions of
 * EvaluateModules, so a change to one has to be made in the other.
 */
#include "source/vst/PluginScanner.h"

#include "source/AudioEngine/TPluginRegistry.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/TPlugInDLL.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/ModuleLists.h"
#include "source/vst/PluginChecker.h"
#include "source/vst/Vst2HostAnswers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// EvaluateModules reads this once to decide whether probes run at once, and MakeProbe reads it
// again for each probe, so it has to stay unchanged while a scan runs.
int g_pluginScanMode = 0;

int DefaultParallelProbes()
{
  // hardware_concurrency returns 0 when the number is unknown; the result is then 1, and
  // EvaluateModules makes no TProbeRunner for 1.
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

void TPluginScanContext::SetProgress(QString const& text)
{
  QMutexLocker lock(&m_mutex);
  m_text = text;
}

void TPluginScanContext::SetModule(QString const& module)
{
  QMutexLocker lock(&m_mutex);
  m_module = module;
}

QString TPluginScanContext::GetText() const
{
  QMutexLocker lock(&m_mutex);
  return m_text;
}

QString TPluginScanContext::GetModule() const
{
  QMutexLocker lock(&m_mutex);
  return m_module;
}

// A kill and the registration of its checker may come in either order. KillProbe(3) before checker
// 3 exists leaves 3 in m_killed, and SetChecker(3, checker) then passes the request on at once.
void TPluginScanContext::SetChecker(int probe, TPluginSecureChecker* checker)
{
  QMutexLocker lock(&m_mutex);
  if (!checker)
  {
    // KillProbe calls RequestKill while holding this same lock, so once the entry is gone no other
    // thread can still be using the pointer and the checker may be destroyed.
    m_checkers.remove(probe);
    m_killed.remove(probe);
    return;
  }
  m_checkers.insert(probe, checker);
  if (m_killed.contains(probe))
    checker->RequestKill();
}

void TPluginScanContext::KillCurrentProbe()
{
  // Check1VstPlugin polls this flag for a probe in this process, which has no entry in m_checkers;
  // the KillProbe call is what reaches a checker program.
  probeKilled = true;
  KillProbe(oldestProbe.load());
}

void TPluginScanContext::KillProbe(int probe)
{
  QMutexLocker lock(&m_mutex);
  // The id of an in-process probe is not taken out again, but it cannot hit a later probe because
  // ++probeCount gives each one a new id.
  m_killed.insert(probe);
  if (TPluginSecureChecker* const checker = m_checkers.value(probe))
    checker->RequestKill();
}

namespace
{
// The arguments of one registerPlugin call, held back until ApplyProbe makes the call on the
// evaluation's thread.
struct TRegistration
{
  TPluginRef ref;
  QString vendor;
  QString category;
  QString group;
  bool shellMember;
};

// A module record to be created later by AddModuleRecord, which uses the name only for a shell
// member.
struct TModuleRecord
{
  bool shellMember;
  QString name;
  QByteArray id;
};

// One probe: what it was given, and what it found, applied to the cache by the evaluation's thread.
// An in-process probe runs on a thread of its own and touches nothing else, so that it can be
// abandoned.
struct TProbe
{
  QString path;
  QString name;
  QString folderName;
  int id = 0;
  // Several run at once: the scan's texts show the oldest probe, not this one's shell members.
  bool parallel = false;
  uint32_t flags = 7;
  bool processMode = true;
  QString internalName;
  // Working copy of the cache record; ApplyProbe copies it back whole, so a field set here reaches
  // the cache unless the checker was missing or the probe was abandoned.
  TDllInFolder record;
  bool cacheChanged = false;
  bool accepted = false;
  bool failed = false;
  bool checkerMissing = false;
  QList<TRegistration> registrations;
  QList<TModuleRecord> moduleRecords;
  // Set after all other fields are written: a thread that reads true here may read the rest of the
  // probe without a lock.
  std::atomic<bool> finished{false};
};

// 2400 and 2999 give 7, 3000 gives 5. Fresh probes and cached records both go through here, so a
// module gets the same reference either way.
int KindOfVersion(int version)
{
  return version > 2999 ? 5 : 7;
}

QString LegacyGroup(QString const& path)
{
  return IsLegacyPluginFolder(path) ? QCoreApplication::translate("Audio", "Legacy") : QString();
}

// Text with a "%s" needs a value that is not null: a null one selects the first branch, which
// prints the "%s" as it stands. An empty string that is not null is formatted normally.
void Log(char const* text, QString const& value = QString())
{
  if (value.isNull())
    qCInfo(LogPluginScanning()) << text;
  else
    qCInfo(LogPluginScanning(), text, qUtf8Printable(value));
}

// Steps 5 to 8 of a probe, once the checker found a plug-in module.
void AskPlugin(TPluginSecureChecker& checker, TProbe& probe, TPluginScanContext* live)
{
  TDllInFolder& record = probe.record;
  Log("Creating VST plugin instance");
  g_currentShellMemberId = 0;
  // Leaving here skips ClosePlugin and keeps accepted false, so ApplyProbe records the module as
  // failed.
  if (!checker.InitVstEffect())
  {
    Log("Can't create instance");
    return;
  }
  // A question that throws ends the asking before accepted is set, but control still reaches
  // ClosePlugin below.
  try
  {
    QString vendor = checker.VendorName();
    QString category = checker.Category();
    if (!probe.folderName.isEmpty())
    {
      // A vendor folder above the module supplies a missing vendor.
      if (vendor.isNull())
      {
        // A folder that only repeats the category says nothing about the vendor. In the folder
        // "Delays", a module with category "delays" and no vendor keeps a null vendor, while one
        // with category "Echo" gets the vendor "Delays". The branch below fills a missing category
        // in the same way when the vendor is known.
        if (category.compare(probe.folderName, Qt::CaseInsensitive) != 0)
          vendor = probe.folderName;
      }
      else if (category.isNull() && vendor.compare(probe.folderName, Qt::CaseInsensitive) != 0)
        category = probe.folderName;
    }
    int const version = checker.GetVstVersion();
    Log("Instance created!");
    bool const shell = checker.IsShell();
    bool rejected = false;
    if (shell)
    {
      category = QString();
      Log("Plugin is SHELL");
      Log("Vendor %s", vendor.isNull() ? QStringLiteral("") : vendor);
      // The record is a copy of the cached one, so the members of an earlier probe have to go
      // before the loop appends, or they would be listed twice.
      record.subPlugins.clear();
      int const kind = KindOfVersion(version);
      int count = 0;
      QString memberName;
      QByteArray memberId;
      QString memberCategory;
      while (checker.GetNextSubPlugin(memberName, memberId, memberCategory))
      {
        // A skipped member leaves no trace: it is not cached, registered or recorded, and does not
        // count towards the ten below.
        if (IsSkippedShellMember(memberId))
          continue;
        Log("Found shell plugin: %s", memberName);
        record.subPlugins.append({memberName, memberCategory, memberId});
        if (live && !probe.parallel)
          live->SetProgress(memberName);
        // Raised once, at the tenth member kept; a shell with nine members never raises it.
        if (++count == 10 && live && !probe.parallel)
          live->busyDisplay = true;
        if (probe.flags & 4)
          probe.moduleRecords.append({true, memberName, memberId});
        if (probe.flags & 1)
          probe.registrations.append(
              {TPluginRef::Create(memberName, kind, memberId), vendor, memberCategory, QString(), true});
      }
      if (live && !probe.parallel)
        live->busyDisplay = false;
    }
    g_currentShellMemberId = 0;
    // A shell passes none of these tests and is accepted as it stands, even when it listed no
    // members.
    if (!shell)
    {
      qCInfo(LogPluginScanning(), "Plugin VST SDK version: %d", version);
      // The editor is asked about only from 0 to 2399: version -1 is rejected at once, 2300 is
      // rejected if it has an editor and otherwise goes on to the next test, and 2400 goes
      // straight on.
      if (version <= 2399 && (version < 0 || checker.HasEditor()))
      {
        Log("This is an old VST plugin: not supported!");
        rejected = true;
      }
      else if (checker.IsInstrument())
      {
        Log("Instrument plugin: Rejected.");
        rejected = true;
      }
      else
      {
        Log("Opening VST plugin");
        rejected = !checker.OpenPlugin();
        if (!rejected)
        {
          Log("VST plugin is now open.");
          // Asked only of a module that opened; a failed open already rejects it.
          rejected = !checker.CanRealTime();
        }
      }
    }
    if (!rejected)
    {
      if (record.cls != "AE")
      {
        record.cls = "AE";
        probe.cacheChanged = true;
      }
      record.vstVersion = version;
      // Lets later scans answer for this module from the cache, without a new probe.
      record.realTime = true;
      record.vendor = vendor;
      record.category = category;
      record.id = shell ? QByteArray() : checker.GetPluginId();
      // EvaluateModules reads this back: with 2 it registers the cached members, with 0 the module
      // itself.
      record.shell = shell ? 2 : 0;
      if (!shell && (probe.flags & 1))
      {
        // toLongLong gives 0 for an empty or non-numeric id, so such a module is accepted and
        // cached but not registered: "1234" can be registered, "abcd" cannot.
        qint64 const n = record.id.toLongLong();
        if (n != 0 && !IsExcludedVst2Id(n))
          probe.registrations.append({TPluginRef::Create(probe.name, KindOfVersion(version), record.id),
                                      vendor, category, LegacyGroup(probe.path), false});
      }
      if (!shell && (probe.flags & 4))
        probe.moduleRecords.append({false, probe.name, record.id});
      // Set last, so that an exception from any earlier question, GetPluginId included, leaves the
      // module unaccepted.
      probe.accepted = true;
    }
  }
  catch (...)
  {
    Log("*** Unexpected error #1");
  }
  Log("Closing plugin 2");
  // Has its own handler because the verdict already stands: a close that fails does not take back
  // an accepted module.
  try
  {
    checker.ClosePlugin();
  }
  catch (...)
  {
    qCInfo(LogPluginScanning(), "*** Unexpected error #2\n%s:%d %s", __FILE__, __LINE__, Q_FUNC_INFO);
  }
  Log("Plugin closed 2");
}

void RunProbe(TProbe& probe, TPluginScanContext* live)
{
  // The nested handlers keep the outcomes apart: a throw from the constructor means a missing
  // checker, one from IsReallyPlugin a failed probe, and one that leaves AskPlugin is only logged,
  // with accepted still false.
  try
  {
    TPluginSecureChecker checker(TFileName(probe.path), probe.processMode, probe.internalName);
    if (live)
      live->SetChecker(probe.id, &checker);
    qCInfo(LogPluginScanning()) << "Checking if module really loaded, then  if it is really a plugin...";
    try
    {
      if (!checker.IsReallyPlugin())
      {
        qCInfo(LogPluginScanning()).noquote() << "Can't load plugin!" << probe.path;
        // With this stored, later scans reject the module from the cache without a probe until
        // mustCheck is set on its record.
        probe.record.isPlugin = false;
      }
      else
      {
        try
        {
          AskPlugin(checker, probe, live);
        }
        catch (...)
        {
          Log("Can't create plugin");
        }
      }
    }
    catch (...)
    {
      probe.failed = true;
    }
    Log("Unloading plugimn...");
    // Has to come before the end of this block, where the checker is destroyed, so that KillProbe
    // cannot reach a dead object.
    if (live)
      live->SetChecker(probe.id, nullptr);
  }
  catch (...)
  {
    // The checker program did not start: nothing is known of the module, which is probed again at
    // the next start rather than rejected for good.
    probe.checkerMissing = true;
  }
}

void AddModuleRecord(TModuleRecord const& record, QString const& path)
{
  if (record.shellMember)
    AddShellMemberPluginDll(TFileName(path), record.name, record.id);
  else
    AddPluginDll(TFileName(path), record.id);
}

// The time is 0 when it cannot be read. isPlugin starts as true because EvaluateModules goes on to
// a probe only for records that have it set; the ignore list or the probe clears it.
TDllInFolder NewRecord(QString const& path)
{
  TDllInFolder created;
  created.file = path;
  qint64 time = 0;
  created.dateTime = ModuleModificationTime(path, &time) ? time : 0;
  created.isPlugin = true;
  created.isNew = true;
  return created;
}

std::shared_ptr<TProbe> MakeProbe(TPluginScanContext& context, TScanFile const& file,
                                  TDllInFolder const& record)
{
  auto probe = std::make_shared<TProbe>();
  QFileInfo const info(file.path);
  probe->path = file.path;
  probe->name = info.completeBaseName();
  if (file.depth >= 2)
  {
    // The library of a ".vst" folder counts where its folder lies.
    QDir folder = info.dir();
    // "VendorX/Echo.vst/echo.so" gives "VendorX". A cdUp that fails ends the loop, so it cannot
    // spin at the top folder.
    while (folder.dirName().endsWith(QLatin1String(".vst"), Qt::CaseInsensitive) && folder.cdUp())
    {
    }
    probe->folderName = folder.dirName();
  }
  probe->flags = context.flags;
  probe->processMode = g_pluginScanMode == 0;
  // A name set here makes the checker work in this process whatever the scan mode is, and
  // Check1VstPlugin then runs the probe on a thread that can be abandoned.
  if (file.path.contains(QLatin1String("InternalPlugin")))
    probe->internalName = info.fileName();
  probe->id = ++context.probeCount;
  // Copied by value, since the evaluation may change or append cache records while the probe runs
  // on another thread.
  probe->record = record;
  probe->record.mustCheck = false;
  return probe;
}

// What a finished probe found goes to the cache, the registry and the module records.
void ApplyProbe(TPluginScanContext& context, TScanFile const& file, TDllInFolder* record, TProbe const& probe)
{
  record->mustCheck = false;
  context.cache->MarkChanged();
  // Returns before the copy below, so the record keeps all it held before, with mustCheck set
  // again for the next scan.
  if (probe.checkerMissing)
  {
    record->mustCheck = true;
    return;
  }
  *record = probe.record;
  if (probe.cacheChanged)
    context.cache->MarkChanged();
  // A probed module is announced as new, whereas EvaluateModules passes on the isNew of the record
  // for one answered from the cache.
  for (TRegistration const& registration : probe.registrations)
    if (context.registerPlugin)
      context.registerPlugin(registration.ref, file.path, registration.vendor, registration.category,
                             registration.group, registration.shellMember, true);
  for (TModuleRecord const& moduleRecord : probe.moduleRecords)
    AddModuleRecord(moduleRecord, file.path);
  // Rejected even when an earlier probe accepted it, so the next start does not register it from the
  // cache; a changed file or the retest list brings it back.
  if (probe.failed || !probe.accepted)
    context.cache->RecordProbeFailed(*record);
}

// Whether the evaluation of the file will come to a probe in the checker program: the same decision as
// the evaluation's, made ahead on a copy so that probes can start before their turn.
bool NeedsCheckerProbe(TPluginScanContext const& context, QString const& path)
{
  // Process mode is not tested here: EvaluateModules makes a runner only in that mode.
  if (context.readOnly || path.contains(QLatin1String("InternalPlugin")))
    return false;
  QString const name = QFileInfo(path).completeBaseName();
  TDllInFolder const* record = context.cache->Find(path);
  if (record && !record->mustCheck && !record->isPlugin)
    return false;
  if ((context.ignoreList && IsModuleIgnored(*context.ignoreList, name)) || IsHardwiredRejectedModule(name))
    return false;
  if (!record)
    return true;
  QByteArray const& cls = record->cls;
  // With flags 7 both "AE" and "OL" pass, with flags 2 only "OL"; an empty class, as in a record
  // not yet accepted, passes with any flags.
  bool const classOk =
      cls.isEmpty() || ((context.flags & 5) && cls == "AE") || ((context.flags & 2) && cls == "OL");
  if (!classOk)
    return false;
  if (record->mustCheck)
    return true;
  // The cache answers for a real-time module, and for an offline one while bit 1 is set; anything
  // else needs a probe.
  return !record->realTime && !(record->offline && (context.flags & 2));
}

// Runs the checker programs of upcoming probes, at most context.parallelProbes at once, each on a
// thread of its own. Only the evaluation's thread calls it; the probes touch nothing shared but the
// context's checker table.
class TProbeRunner
{
public:
  // Probes start from the file first, the ones before it being evaluated already.
  TProbeRunner(TPluginScanContext& context, int first)
      : m_context(context), m_started(context.files->size()), m_next(first)
  {
  }
  // Destroying a thread that was not joined ends the program, and the probe threads use this
  // object's mutex and condition, so it waits for each of them, however long that takes.
  ~TProbeRunner()
  {
    for (TRunning& running : m_running)
      running.thread.join();
  }

  // Whether the file is probed here: started already, or started as soon as the watchdog's question
  // is off the screen. False for a probe that runs in this process.
  bool Started(int index)
  {
    // Pump takes files in list order, so repeated calls reach this index once a slot is free and
    // no question is open. The loop relies on NeedsCheckerProbe answering as it did when Pump
    // passed the file; otherwise it would not end.
    if (!m_started[size_t(index)] && NeedsCheckerProbe(m_context, (*m_context.files)[index].path))
      while (!m_started[size_t(index)])
      {
        Pump(true);
        if (!m_started[size_t(index)])
          QThread::msleep(1);
      }
    return m_started[size_t(index)] != nullptr;
  }

  // Starts what may start and notes what ended; the crash guard and the watchdog's texts follow.
  void Pump(bool mayStart)
  {
    bool changed = false;
    for (auto it = m_running.begin(); it != m_running.end();)
    {
      if (it->probe->finished.load())
      {
        // The thread has at most its notification left to send, so this join is short.
        it->thread.join();
        it = m_running.erase(it);
        ++m_context.endedProbes;
        changed = true;
      }
      else
        ++it;
    }
    QList<TScanFile> const& files = *m_context.files;
    // A file that needs no checker program is passed over without using a slot.
    while (mayStart && int(m_running.size()) < m_context.parallelProbes && m_next < files.size() &&
           m_context.dialogOpen.load() != 1)
    {
      int const index = m_next++;
      TScanFile const& file = files[index];
      if (!NeedsCheckerProbe(m_context, file.path))
        continue;
      TDllInFolder const* cached = m_context.cache->Find(file.path);
      auto probe = MakeProbe(m_context, file, cached ? *cached : NewRecord(file.path));
      probe->parallel = true;
      m_started[size_t(index)] = probe;
      TPluginScanContext* const context = &m_context;
      TRunning running{probe, std::thread(
                                  [this, probe, context]
                                  {
                                    RunProbe(*probe, context);
                                    {
                                      // Set under the mutex so that the wake-up cannot fall
                                      // between the test and the wait in Take.
                                      std::lock_guard<std::mutex> lock(m_mutex);
                                      probe->finished = true;
                                    }
                                    m_ended.notify_all();
                                  })};
      m_running.push_back(std::move(running));
      // Progress runs ahead of the evaluation and is only raised: with file 3 being evaluated and
      // a probe started for index 9, done becomes 10 and stays there until the evaluation passes
      // it.
      int const done = std::min(index + 1, std::max(1, int(files.size())));
      if (m_context.done.load() < done)
        m_context.done = done;
      changed = true;
    }
    // Spares rewriting the crash guard on calls that started and ended nothing, which the waiting
    // loops make every few milliseconds.
    if (!changed)
      return;
    // The watchdog's view first: whoever sees the new guard sees the probe it names.
    if (!m_running.empty())
    {
      // Probes are appended as they start and erasing keeps the order, so the front one has run
      // longest.
      TProbe const& oldest = *m_running.front().probe;
      m_context.oldestProbe = oldest.id;
      m_context.SetModule(oldest.path);
      m_context.SetProgress(oldest.path);
    }
    m_context.runningProbes = int(m_running.size());
    QStringList paths;
    for (TRunning const& running : m_running)
      paths << running.probe->path;
    // The guard names every module being probed at the moment, and the file exists only while
    // there is one.
    if (paths.isEmpty())
      QFile::remove(m_context.crashGuardFile);
    else
      WritePluginCrashGuard(TFileName(m_context.crashGuardFile), paths);
  }

  // The probe of that file once it ended, the others going on meanwhile.
  std::shared_ptr<TProbe> Take(int index)
  {
    // Valid only after Started returned true for this index, and only once, as the slot is emptied
    // below.
    std::shared_ptr<TProbe> probe = m_started[size_t(index)];
    for (;;)
    {
      Pump(true);
      if (probe->finished.load())
        break;
      std::unique_lock<std::mutex> lock(m_mutex);
      // The bound keeps the watchdog's question noticed when it closes.
      m_ended.wait_for(lock, std::chrono::milliseconds(5), [&] { return probe->finished.load(); });
    }
    // Joins the ended thread and takes its module out of the crash guard before the caller applies
    // the result.
    Pump(true);
    m_started[size_t(index)].reset();
    return probe;
  }

  // Waits until no probe runs, starting none.
  void Drain()
  {
    // Results of probes that end here stay in m_started until their own turn in the list.
    while (!m_running.empty())
    {
      Pump(false);
      if (m_running.empty())
        break;
      std::unique_lock<std::mutex> lock(m_mutex);
      // Without a condition to test, a notification sent just before the wait is missed; the 5 ms
      // bound then brings Pump back to look.
      m_ended.wait_for(lock, std::chrono::milliseconds(5));
    }
  }

private:
  struct TRunning
  {
    std::shared_ptr<TProbe> probe;
    std::thread thread;
  };

  TPluginScanContext& m_context;
  // One slot for each file of the list; null when no probe was started here or its result was
  // taken.
  std::vector<std::shared_ptr<TProbe>> m_started;
  std::list<TRunning> m_running;
  int m_next;
  // Guards only the finished mark and the waits on it; the containers belong to the evaluation's
  // thread.
  std::mutex m_mutex;
  std::condition_variable m_ended;
};
} // namespace

void TPluginScanner::Check1VstPlugin(TPluginScanContext& context, TScanFile const& file, TDllInFolder* record,
                                     bool)
{
  auto probe = MakeProbe(context, file, *record);
  // KillCurrentProbe aims at this id, so it has to be set before the probe starts.
  context.oldestProbe = probe->id;
  context.SetModule(file.path);
  // Cleared here as well as in ApplyProbe, because an abandoned probe never gets that far.
  record->mustCheck = false;
  context.cache->MarkChanged();

  if (probe->processMode && probe->internalName.isEmpty())
    RunProbe(*probe, &context);
  else
  {
    // In this process a hanging module cannot be killed: the probe runs on a thread of its own,
    // which the user's "Skip" abandons.
    std::thread worker(
        [probe]
        {
          // The null context keeps an abandoned thread away from a scan it may outlive; the
          // captured shared pointer keeps the probe alive for as long as the thread runs.
          RunProbe(*probe, nullptr);
          probe->finished = true;
        });
    while (!probe->finished.load())
    {
      if (context.IsProbeKilled())
      {
        qCInfo(LogPluginScanning(), "Probe abandoned, its module stays loaded: %s",
               qUtf8Printable(file.path));
        worker.detach();
        // Returns without ApplyProbe, so whatever the abandoned thread still finds is dropped.
        context.cache->RecordProbeFailed(*record);
        return;
      }
      QThread::msleep(1);
    }
    worker.join();
  }
  ApplyProbe(context, file, record, *probe);
}

void TPluginScanner::EvaluateModules(TPluginScanContext& context)
{
  if (!context.files || !context.cache)
    return;
  // Made at the first probe: a start the cache answers looks at nothing twice.
  std::unique_ptr<TProbeRunner> runner;
  bool const atOnce = g_pluginScanMode == 0 && context.parallelProbes > 1 && !context.readOnly;
  for (int index = 0; index < context.files->size(); ++index)
  {
    TScanFile const& file = (*context.files)[index];
    // Keeps checker programs starting and ending while the cache answers for the files in between.
    if (runner)
      runner->Pump(true);
    Log("Evaluating file : %s", file.path);
    if (context.done.load() < index + 1)
      context.done = index + 1;
    g_answerShellCategory = true;
    QString const name = QFileInfo(file.path).completeBaseName();
    TDllInFolder* record = context.cache->Find(file.path);
    // A file unknown to the cache is worked on in this local and appended at the end of the pass,
    // so that a rejected one is remembered too.
    TDllInFolder created;
    bool wasNew = true;
    bool const isCreated = record == nullptr;
    if (record)
    {
      wasNew = record->isNew;
      if (!record->mustCheck && !record->isPlugin)
      {
        Log("Rejected because not evaluated as plug-in in the past (cached setting)");
        continue;
      }
    }
    else
    {
      created = NewRecord(file.path);
      Log("This file was not previously evaluated.");
      record = &created;
    }
    if (context.ignoreList && IsModuleIgnored(*context.ignoreList, name))
    {
      record->isPlugin = false;
      record->mustCheck = false;
      Log("Rejected because part of the Ignore list!");
    }
    else if (IsHardwiredRejectedModule(name))
    {
      record->isPlugin = false;
      record->mustCheck = false;
      Log("Hardwired rejected");
    }
    if (record->isPlugin)
    {
      QByteArray const& cls = record->cls;
      bool const classOk =
          cls.isEmpty() || ((context.flags & 5) && cls == "AE") || ((context.flags & 2) && cls == "OL");
      // Only this scan passes the module over; its record is left as it was.
      if (!classOk)
        qCInfo(LogPluginScanning(), "Rejected because invalid class \"%s\"", cls.constData());
      else
      {
        bool probe = record->mustCheck;
        if (!probe && record->realTime)
        {
          if (context.flags & 1)
          {
            qint64 const n = record->id.toLongLong();
            // Only shell 0 registers the module itself. A record with 1 still gets its module
            // record below, and one with 2 registers its members instead.
            if (n != 0 && record->shell == 0 && !IsExcludedVst2Id(n) && context.registerPlugin)
              context.registerPlugin(TPluginRef::Create(name, KindOfVersion(record->vstVersion), record->id),
                                     file.path, record->vendor, record->category, LegacyGroup(file.path),
                                     false, wasNew);
          }
          if (record->shell == 2)
          {
            for (TPlugInInsideDll const& member : record->subPlugins)
            {
              if (context.flags & 4)
                AddShellMemberPluginDll(TFileName(file.path), member.name, member.uid);
              if ((context.flags & 1) && context.registerPlugin)
                context.registerPlugin(
                    TPluginRef::Create(member.name, KindOfVersion(record->vstVersion), member.uid), file.path,
                    record->vendor, member.category, QString(), true, wasNew);
            }
          }
          else
          {
            if (context.flags & 4)
              AddPluginDll(TFileName(file.path), record->id);
            if (record->shell == 1)
            {
              Log("Shell type == 1 %s", file.path);
              g_answerShellCategory = false;
            }
          }
        }
        else if (!probe && record->offline && (context.flags & 2))
        {
          if (context.flags & 4)
            AddPluginDll(TFileName(file.path), record->id);
        }
        else
          probe = true;
        if (probe && !context.readOnly)
        {
          // Started ahead among others, or alone: a probe in this process runs alone, as the crash
          // guard then names one module.
          if (atOnce && !runner)
            runner = std::make_unique<TProbeRunner>(context, index);
          bool const started = runner && runner->Started(index);
          if (!started)
          {
            if (runner)
              runner->Drain();
            WritePluginCrashGuard(TFileName(context.crashGuardFile), file.path);
            context.SetProgress(file.path);
          }
          Log("Trying to load plugin : %s", file.path);
          // A kill meant for an earlier probe would otherwise abandon this one at its first poll.
          context.probeKilled = false;
          try
          {
            // Waits for this file's own probe even if later ones ended first, which keeps the
            // results in list order.
            if (started)
              ApplyProbe(context, file, record, *runner->Take(index));
            else
              Check1VstPlugin(context, file, record, false);
          }
          catch (...)
          {
            record->isPlugin = false;
            context.cache->MarkChanged();
          }
          while (context.dialogOpen.load() == 1)
            QThread::msleep(1);
          Log("Plugin unloaded!");
          // For a probe of the runner, Pump keeps the guard; removing it here would drop the names
          // of modules still being probed.
          if (!started)
            QFile::remove(context.crashGuardFile);
        }
      }
    }
    if (isCreated)
    {
      context.cache->Records().append(*record);
      context.cache->MarkChanged();
      Log("Cache will be updated");
    }
  }
}
