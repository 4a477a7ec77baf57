// TPluginScanner: evaluates the module files of the start-up scan against the scan cache and the
// ignore list, probes the ones the cache cannot answer for through the plug-in checker, registers
// what is accepted and updates the cache. In process mode several checker programs run at once, each
// probe on a thread of its own; what they found is applied on the evaluation's thread in the list's
// order, so the cache, the registrations and the module records are those of one probe at a time.
// TPluginScanContext is shared by the evaluation (its work thread), the probes and the watchdog (the
// user-interface thread): counters and flags are atomic, texts and the running checkers are behind
// the context's own lock.
#pragma once

#include "source/PlugIns/PluginScanCache.h"
#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

class TPluginSecureChecker;

// How the start-up value "PlugScan" asks modules to be checked: 0 in the checker program (the
// default), anything else in this process.
extern int g_pluginScanMode;

// A module file found by the folder scan; depth 1 directly in the searched folder.
struct TScanFile
{
  QString path;
  int depth = 1;
};

struct TPluginScanContext
{
  // Bit 0 register accepted plug-ins, bit 1 accept offline ("OL") modules, bit 2 create module
  // records. The scan passes 7.
  uint32_t flags = 7;
  QList<TScanFile> const* files = nullptr;
  TPluginScanCache* cache = nullptr;
  QList<QByteArray> const* ignoreList = nullptr;
  QString crashGuardFile;
  // Where accepted plug-ins go (the audio engine's registry in the program).
  std::function<void(TPluginRef const& ref, QString const& modulePath, QString const& vendor,
                     QString const& category, QString const& group, bool shellMember, bool isNew)>
      registerPlugin;

  std::atomic<bool> loopDone{false};
  std::atomic<bool> busyDisplay{false};
  std::atomic<int> done{0};
  int total = 1;
  std::atomic<int> probeCount{0};
  // The probe the watchdog asks about: the running one that started first (its probeCount value).
  std::atomic<int> oldestProbe{0};
  std::atomic<int> skippedProbe{-1};
  std::atomic<int> runningProbes{0};
  // Probes run at once that ended: each end is progress for the watchdog.
  std::atomic<int> endedProbes{0};
  // How many checker programs may run at once in process mode (the program takes the cores); the
  // results are applied in the list's order all the same. In-process probes run one at a time.
  int parallelProbes = 1;
  bool readOnly = false;
  std::atomic<unsigned> dialogOpen{0};

  // The watchdog's view of the previous tick.
  int lastDone = -1;
  int lastTotal = -1;
  int lastEnded = -1;
  QString lastText;
  QString lastModule;
  // The watchdog's clock in milliseconds (monotonic; tests drive their own) and when the values last
  // changed.
  std::function<qint64()> clock;
  qint64 timerStart = 0;

  void SetProgress(QString const& text);
  void SetModule(QString const& module);
  QString GetText() const;
  QString GetModule() const;
  // The checker of a running probe (null when it ends); a probe asked to end before its checker
  // existed ends at once.
  void SetChecker(int probe, TPluginSecureChecker* checker);
  // Ends the oldest running probe: its checker's wait fails, or an in-process probe is abandoned.
  void KillCurrentProbe();
  void KillProbe(int probe);
  bool IsProbeKilled() const { return probeKilled.load(); }

  std::atomic<bool> probeKilled{false};

private:
  mutable QMutex m_mutex;
  QString m_text;
  QString m_module;
  QHash<int, TPluginSecureChecker*> m_checkers;
  QSet<int> m_killed;
};

// The number of checker programs a scan runs at once: one per core.
int DefaultParallelProbes();

class TPluginScanner
{
public:
  static void EvaluateModules(TPluginScanContext& context);
  static void Check1VstPlugin(TPluginScanContext& context, TScanFile const& file, TDllInFolder* record, bool);
};
