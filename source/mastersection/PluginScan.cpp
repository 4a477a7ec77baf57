/*
 * Finds the plug-in modules in the search folders, has them evaluated with the help of a cache and
 * registers the results with the audio engine; at quit it winds down the engine's queues before
 * the modules are cleaned up. InitPlugIns drives the start: crash guard first, then the cache and
 * file list, which StartReadingPluginScanInputs may have read ahead, then the evaluation, and the
 * built-in plug-ins last. When settings can be written, the evaluation runs on a worker thread
 * while the calling thread shows progress through CheckScanProgress, and both share one
 * TPluginScanContext.
 */
#include "source/mastersection/PluginScan.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/ProcessMode.h"
#include "core/runtime/Trace.h"
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TPostReaderPlugin.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/AudioEngine/TVarneloLimiter.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/PluginScanCache.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "source/render/RenderWriters.h"
#include "source/transport/TPlaybackInputPlugin.h"
#include "source/transport/TPlaybackOutputPlugin.h"
#include "source/vst/PluginChecker.h"
#include "source/vst/PluginScanner.h"
#include "source/vst/VSTWrapper.h"
#include "source/vst/VstModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <pthread.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace
{
// Counts from the first call, since the static clock starts there. Only differences between two
// results mean anything.
qint64 MonotonicMs()
{
  static QElapsedTimer const clock = []
  {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return clock.elapsed();
}

// A null value selects plain output. With a value, even an empty one, the text is a format string
// and must hold exactly one %s.
void LogScan(char const* text, QString const& value = QString())
{
  if (value.isNull())
    qCInfo(LogPluginScanning()) << text;
  else
    qCInfo(LogPluginScanning(), text, qUtf8Printable(value));
}

// Only the last suffix is cut, so "Comp.v2.vst3" gives "Comp.v2". The ignore list is written with
// these names, not with paths.
QString ModuleName(QString const& path)
{
  return QFileInfo(path).completeBaseName();
}

// The questions join plain text (a module's name may hold '<' or '&') with rich text: a message box
// shows one text as one or the other, so the plain part goes in escaped, its line ends as breaks.
QString PlainAsRichText(QString const& plain)
{
  return plain.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// Bundles of the program's own set, which the pseudo-module stands for.
bool IsOwnSetBundle(QString const& fileName)
{
  return fileName.compare(QLatin1String("Vst3InternalPlugin.vst3"), Qt::CaseInsensitive) == 0;
}

// Appends the modules below a folder in search order. A ".vst3" folder counts as one module and is
// not entered, while a ".vst" folder is searched for its ".so" files. bundleDepth is 0 outside
// such a bundle and otherwise the depth of the folder holding it. With X.vst in a folder at depth
// 1, the library X.vst/Contents/a.so is reached at depth 3 but recorded with depth 1.
void CollectModules(QString const& folder, int depth, int bundleDepth, QList<TScanFile>& found)
{
  // Deep enough for vendor folders; no folder link loops forever.
  if (depth > 8)
    return;
  QDir const dir(folder);
  QFileInfoList const entries =
      dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  int const ownDepth = bundleDepth > 0 ? bundleDepth : depth;
  // The folder's own modules first, so that a copy beside the searched folder wins over one further
  // down; a ".vst" bundle's library counts as one of them.
  QStringList subFolders;
  for (QFileInfo const& entry : entries)
  {
    QString const name = entry.fileName();
    if (entry.isDir())
    {
      if (name.endsWith(QLatin1String(".vst3"), Qt::CaseInsensitive))
        found.append({entry.absoluteFilePath(), ownDepth});
      else if (name.endsWith(QLatin1String(".vst"), Qt::CaseInsensitive))
        CollectModules(entry.absoluteFilePath(), depth + 1, ownDepth, found);
      else
        subFolders << entry.absoluteFilePath();
    }
    else if (name.endsWith(QLatin1String(".so"), Qt::CaseInsensitive))
      found.append({entry.absoluteFilePath(), ownDepth});
  }
  for (QString const& subFolder : subFolders)
    CollectModules(subFolder, depth + 1, bundleDepth, found);
}

// Uses g_audioEngine untested, so the caller has to check it first. Entries with null in the
// editor and opcode places give the engine only a way to create the element.
void RegisterBuiltIns()
{
  QString const vendor = QStringLiteral("Tolvarine");
  QString const mastering = QCoreApplication::translate("Plugins", "Mastering");
  QString const builtIn = QCoreApplication::translate("Plugins", "Master Section built-in");
  g_audioEngine->RegisterBuiltInPlugins(
      DitherPluginRef(), vendor, mastering, &CreateDitherElement,
      [](TRefOpcodes* block, TPluginRef const&) { return CreateDitherEditor(block); }, &CreateDitherOpcodes,
      builtIn);
  g_audioEngine->RegisterBuiltInPlugins(PlaybackInputPluginRef(), vendor, QString(),
                                        &CreatePlaybackInputPlugin, nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(PlaybackOutputPluginRef(), vendor, QString(),
                                        &CreatePlaybackOutputPlugin, nullptr, nullptr, QString());
  // "File Reader" and "File Writer".
  RegisterRenderElements();
  g_audioEngine->RegisterBuiltInPlugins(PostReaderPluginRef(), vendor, QString(), &CreatePostReaderElement,
                                        nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(PrePlaybackPluginRef(), vendor, QString(), &CreatePrePlaybackElement,
                                        nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(
      ResamplerPluginRef(), vendor, mastering, &CreateResamplerPlugin,
      [](TRefOpcodes* block, TPluginRef const&) { return CreateResamplerUi(block); }, &CreateResamplerOpcodes,
      QString());
  g_audioEngine->RegisterBuiltInPlugins(
      LevelerPluginRef(), vendor, mastering, &CreateLevelerElement,
      [](TRefOpcodes* block, TPluginRef const&) { return CreateLevelerEditor(block); }, &CreateLevelerOpcodes,
      QString());
  g_audioEngine->RegisterBuiltInPlugins(
      LimiterPluginRef(), vendor, mastering, &CreateLimiterElement,
      [](TRefOpcodes* block, TPluginRef const&) { return CreateLimiterEditor(block); }, &CreateLimiterOpcodes,
      QString());
}
} // namespace

void AddSharedVstFolders(QStringList& folders)
{
  if (!g_useSharedVstFolder)
    return;
  QString const home = QDir::homePath();
  for (char const* kind : {"vst3", "vst", "lxvst"})
  {
    QString const name = QString::fromLatin1(kind);
    folders << home + QStringLiteral("/.") + name << QStringLiteral("/usr/lib/") + name
            << QStringLiteral("/usr/local/lib/") + name;
  }
}

// The folder beside the program comes first, so its modules win over equally named ones elsewhere.
// Extra folders are added only if they exist; the shared ones are added unchecked, and a folder
// that does not exist simply yields no modules. Removing duplicates keeps the first occurrence, so
// this priority survives.
QStringList GetPluginScanFolders()
{
  QStringList folders;
  folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
  AddSharedVstFolders(folders);
  for (QString const& extra : g_extraVstFolder64)
    if (!extra.isEmpty() && QFileInfo(extra).isDir())
      folders << QDir::cleanPath(extra);
  folders.removeDuplicates();
  return folders;
}

// Serves as the strict order of a sort, so paths that differ only in case are equal and neither is
// less. For "/p/Comp.so" and "/p/comp.so" the scan stops after "/p/", the rest compares equal and
// the result is false both ways.
bool PathLessIgnoringCase(QString const& a, QString const& b)
{
  // The paths share their folder: the equal start is stepped over unfolded (never between the halves of a
  // surrogate pair, whose fold goes together).
  int const common = std::min(a.size(), b.size());
  QChar const* const x = a.constData();
  QChar const* const y = b.constData();
  int same = 0;
  while (same < common && x[same] == y[same])
    ++same;
  if (same > 0 && x[same - 1].isHighSurrogate())
    --same;
  return QStringView(x + same, a.size() - same)
             .compare(QStringView(y + same, b.size() - same), Qt::CaseInsensitive) < 0;
}

QList<TScanFile> FindPluginModules(QStringList const& folders)
{
  return FindPluginModules(folders, g_ignoredFolders64);
}

// Takes the ignore list as an argument so that the read-ahead thread can work from its own copy
// instead of the global setting. An ignored part matches anywhere in the full path and without
// regard to case: "old" also hides "/plugins/Gold/a.so". The result is sorted by path, but which
// of two equally named files stays is decided earlier, by search order.
QList<TScanFile> FindPluginModules(QStringList const& folders, QString const& ignoredFolderList)
{
  QList<TScanFile> found;
  for (QString const& folder : folders)
    CollectModules(folder, 1, 0, found);
  // Appended after the folders' files, the pseudo-module passes through the same ignore and
  // duplicate tests as they do.
  found.append({QString::fromLatin1(kInternalPluginSetModule), 1});
  // Compiled once: a pattern built per call was compiled again on every start.
  static QRegularExpression const separators(QStringLiteral("[;,|]"));
  QStringList ignoredFolders;
  for (QString const& part : ignoredFolderList.split(separators))
    if (!part.isEmpty())
      ignoredFolders << part;
  QList<TScanFile> modules;
  // The first path of each file name, by its name in lower case.
  QHash<QString, QString> kept;
  for (TScanFile const& file : found)
  {
    QString const fileName = QFileInfo(file.path).fileName();
    if (IsOwnSetBundle(fileName))
      continue;
    // The ignore test comes before the name is recorded in kept. A copy in an ignored folder
    // therefore does not claim the name, and a later copy elsewhere is still accepted.
    bool ignored = false;
    for (QString const& part : ignoredFolders)
      ignored = ignored || file.path.contains(part, Qt::CaseInsensitive);
    if (ignored)
    {
      LogScan("Ignored because found in user-defined ignore-folder: %s", file.path);
      continue;
    }
    QString const key = fileName.toLower();
    auto const first = kept.constFind(key);
    if (first != kept.constEnd())
    {
      qCInfo(LogPluginScanning(), "Ignored because found twice: %s (kept: %s)", qUtf8Printable(file.path),
             qUtf8Printable(first.value()));
      continue;
    }
    kept.insert(key, file.path);
    modules.append(file);
  }
  std::stable_sort(modules.begin(), modules.end(),
                   [](TScanFile const& a, TScanFile const& b)
                   { return PathLessIgnoringCase(a.path, b.path); });
  return modules;
}

// Asks about the module named in the guard file left by the last run. On OK the module joins both
// the caller's list and the stored one, so this has to run before the evaluation uses that list;
// Retry changes neither. Once the file could be opened it is removed whatever the answer, so the
// same crash is asked about once.
void HandlePluginCrashGuard(QList<QByteArray>& ignoreList)
{
  QString const guard = GetPluginCrashGuardFile().qString();
  QFile file(guard);
  if (!file.open(QIODevice::ReadOnly))
    return;
  QList<QByteArray> const lines = ParsePluginCrashGuard(file.read(kIgnoreListReadLimit));
  file.close();
  // A guard with no line or several lines singles out no module, and a module that has since been
  // deleted needs no question. In these cases the guard is just removed.
  if (lines.size() == 1 && QFileInfo::exists(QString::fromUtf8(lines.first())))
  {
    QString const path = QString::fromUtf8(lines.first());
    LogScan("Warning about this plugin that caused a crash: %s", path);
    IPluginFramework& framework = GetPluginFramework();
    QString const text = QCoreApplication::translate(
                             "QFile", "Last time $APP_NAME$ was launched, the following plug-in caused a "
                                      "crash. This plug-in will be added to the plug-in exclusion list, "
                                      "unless you want to try loading it again.\n\n%1")
                             .arg(path);
    int const answer = framework.ChoiceMessage(
        text, {QCoreApplication::translate("QFile", "OK"), QCoreApplication::translate("QFile", "Retry")}, 0);
    framework.ProcessApplicationEvents();
    if (answer == 0)
    {
      ignoreList.append(ModuleName(path).toUtf8());
      WritePluginIgnoreList(GetPluginIgnoreListFile(false), ignoreList);
    }
  }
  QFile::remove(guard);
}

// Runs on the thread that shows the progress window while the worker evaluates, and returns true
// once the worker's loop is done. Besides filling the progress, it watches for a stall and lets
// the user wait or skip.
bool CheckScanProgress(TPluginScanContext& context, TTriggerProgress* progress)
{
  QString const text = context.GetText();
  QString const module = context.GetModule();
  int const done = context.done.load();
  // Without a clock in the context the time comes from MonotonicMs, which InitPlugIns also uses
  // for timerStart. Both have to come from the same clock, or the difference below is meaningless.
  qint64 const now = context.clock ? context.clock() : MonotonicMs();
  int const ended = context.endedProbes.load();
  // Any one of the five values changing counts as life. The ended probes are included because one
  // of several parallel probes can end while the text and module shown stay the same.
  bool const stalled = text == context.lastText && module == context.lastModule && done == context.lastDone &&
                       context.total == context.lastTotal && ended == context.lastEnded;
  if (!stalled)
  {
    context.timerStart = now;
    context.lastText = text;
    context.lastModule = module;
    context.lastDone = done;
    context.lastTotal = context.total;
    context.lastEnded = ended;
  }
  else
  {
    context.dialogOpen.exchange(1);
    // The question comes only after more than 30 seconds without change: with timerStart at 1000,
    // not yet at 31000 but at 31001. A probe the user has already skipped is not asked about
    // again.
    if (now - context.timerStart > 30000 && context.oldestProbe.load() != context.skippedProbe.load())
    {
      IPluginFramework& framework = GetPluginFramework();
      QString const fileName = QFileInfo(module).fileName();
      QString const question =
          PlainAsRichText(QCoreApplication::translate("Audio",
                                                      "The following plug-in is not responding:\n\n%1\n\nDo "
                                                      "you want to wait a little longer?")
                              .arg(fileName)) +
          QStringLiteral("<br><br>") +
          QCoreApplication::translate(
              "Audio", "If you answer <b>Skip</b>, the plug-in will not appear in $APP_NAME$.") +
          QStringLiteral("<br><br>") +
          QCoreApplication::translate("Audio",
                                      "Some plug-ins may take a while to load due to their copy protection "
                                      "scheme. Do not abort the loading process because this can lead to "
                                      "unexpected results.") +
          QStringLiteral("<br><br>") +
          QCoreApplication::translate("Audio",
                                      "The plug-in initialization is still in progress while this message "
                                      "box is being displayed.");
      int const answer = framework.ChoiceMessage(
          question,
          {QCoreApplication::translate("Audio", "Wait"), QCoreApplication::translate("Audio", "Skip")}, 0);
      // Only Wait restarts the timer. After Skip the elapsed time stays above the limit, and it is
      // skippedProbe that keeps the question from returning at the next check.
      if (answer != 1)
        context.timerStart = now;
      else
      {
        context.skippedProbe = context.oldestProbe.load();
        QString const ignore =
            PlainAsRichText(
                QCoreApplication::translate("Audio", "Do you want this plug-in to be ignored permanently?")) +
            QStringLiteral("<br><br>") +
            QCoreApplication::translate("Audio",
                                        "This list can be edited later in the <b>VST Setting</b> dialog.");
        if (MessYesNo(ignore, QString()) == kMessYes)
        {
          // The evaluation reads the list meanwhile: the file gets the new entry, the list does not.
          QList<QByteArray> entries = context.ignoreList ? *context.ignoreList : QList<QByteArray>();
          entries.append(ModuleName(module).toUtf8());
          WritePluginIgnoreList(GetPluginIgnoreListFile(false), entries);
        }
        context.KillCurrentProbe();
      }
    }
    context.dialogOpen.exchange(0);
  }
  if (progress)
  {
    progress->detail = text;
    progress->busy = context.busyDisplay.load();
    // At least 1, with done capped to it, so a share computed from the two never divides by zero
    // or exceeds the whole.
    progress->total = std::max(1, context.total);
    progress->done = std::min(done, progress->total);
  }
  return context.loopDone.load();
}

TTriggerWindow PluginScanProgressWindow(IPluginFramework& framework)
{
  TTriggerWindow window;
  window.title = QCoreApplication::translate("QFile", "Checking Plug-ins");
  window.text = window.title;
  window.minimumWidth = 500;
  int const width = framework.GetMainScreenWidth();
  int const height = framework.GetMainScreenHeight();
  // The top left corner lies a quarter of the screen from its centre: on 1920 x 1080 with the
  // centre at 960, 540 it becomes 480, 270. Without a known screen size no place is set.
  if (width > 0 && height > 0)
  {
    window.placed = true;
    window.topLeft = framework.GetMainScreenCenter() - QPoint(width / 4, height / 4);
  }
  return window;
}

namespace
{
// What the plug-in check reads from the disk before it evaluates the modules, and what that
// reading depended on: read ahead, it is taken only when the check would read the same.
struct TPluginScanInputs
{
  QStringList folders;
  QString ignoredFolders;
  QString cacheFile;
  QString retestFile;
  bool clearNew = false;
  bool read = false;
  TPluginScanCache cache;
  QList<TScanFile> files;

  // Compares only what the reading depended on. The cache, the files and the read flag are its
  // results and are left out.
  bool SameSourcesAs(TPluginScanInputs const& other) const
  {
    return folders == other.folders && ignoredFolders == other.ignoredFolders &&
           cacheFile == other.cacheFile && retestFile == other.retestFile && clearNew == other.clearNew;
  }
};

// Copies the global settings into one value on the calling thread, so that the reading itself can
// run elsewhere without touching them.
TPluginScanInputs PluginScanSources()
{
  TPluginScanInputs inputs;
  inputs.folders = GetPluginScanFolders();
  inputs.ignoredFolders = g_ignoredFolders64;
  QString const root = GetPluginFramework().GetSettingPath(IPluginFramework::kUserScope).qString();
  inputs.cacheFile = PluginCacheFileName(root);
  inputs.retestFile = PluginRetestFileName(root);
  inputs.clearNew = g_clearNewPlugins;
  return inputs;
}

// Works on its own copy of the inputs and hands it back filled. InitPlugIns recognises a finished
// reading by the read flag.
TPluginScanInputs ReadPluginScanInputs(TPluginScanInputs inputs)
{
  inputs.cache.Read(inputs.cacheFile, inputs.retestFile, inputs.clearNew);
  inputs.files = FindPluginModules(inputs.folders, inputs.ignoredFolders);
  inputs.read = true;
  return inputs;
}

std::future<TPluginScanInputs> s_pendingScanInputs;
std::mutex s_pendingScanInputsMutex;
} // namespace

void StartReadingPluginScanInputs()
{
  std::lock_guard<std::mutex> lock(s_pendingScanInputsMutex);
  // A reading not yet collected is left alone, even if the settings have changed since it started.
  // InitPlugIns notices that by comparing the sources.
  if (s_pendingScanInputs.valid())
    return;
  try
  {
    // PluginScanSources is evaluated here, before the new thread starts; only the disk reading
    // happens on that thread.
    s_pendingScanInputs = std::async(std::launch::async, &ReadPluginScanInputs, PluginScanSources());
  }
  catch (std::system_error const&)
  {
    // No thread to spare: the check reads them itself.
  }
}

// Called at the end of InitPlugIns, when scanned and built-in plug-ins are registered; null when
// nobody needs to be told.
void (*g_pluginOrganizationUpdated)() = nullptr;

// Does the whole plug-in check of a start and returns when it is complete. Without permission to
// write settings, the evaluation runs directly on the calling thread and no progress window
// appears.
void InitPlugIns()
{
  LogScan("Checking plugins");
  bool const canWrite = CanWriteSettings();
  IPluginFramework& framework = GetPluginFramework();
  QList<QByteArray> ignoreList = ReadPluginIgnoreList(GetPluginIgnoreListFile(true));
  HandlePluginCrashGuard(ignoreList);
  if (g_audioEngine)
    g_audioEngine->Start();

  // The sources are taken anew even if a reading is pending, because that is what the pending one
  // is measured against.
  TPluginScanInputs inputs = PluginScanSources();
  {
    std::lock_guard<std::mutex> lock(s_pendingScanInputsMutex);
    if (s_pendingScanInputs.valid())
    {
      // Waits for the reading to finish if it is still running, and leaves the future empty. If,
      // say, an extra folder was added in the meantime, the result is dropped and the cache and
      // files are read again below.
      TPluginScanInputs ahead = s_pendingScanInputs.get();
      if (ahead.SameSourcesAs(inputs))
        inputs = std::move(ahead);
    }
  }
  bool const readAhead = inputs.read;
  // The option clears the marks of new plug-ins at one start only.
  g_clearNewPlugins = false;
  // These references point into inputs, so it must not be moved or reassigned from here on.
  QStringList const& folders = inputs.folders;
  QString const& cacheFile = inputs.cacheFile;
  QString const& retestFile = inputs.retestFile;
  TPluginScanCache& cache = inputs.cache;
  if (!readAhead)
    cache.Read(cacheFile, retestFile, inputs.clearNew);
  LogScan("Searched folders");
  for (QString const& folder : folders)
  {
    g_searchedPluginFolders.append(folder);
    LogScan("%s", folder);
  }
  if (!readAhead)
    inputs.files = FindPluginModules(folders, inputs.ignoredFolders);
  QList<TScanFile> const& files = inputs.files;

  // Clears files left from an earlier run before any probe of this one starts. Subfolders stay.
  QDir exchange(TPluginSecureChecker::GetExchangeFolder().qString());
  for (QString const& name : exchange.entryList(QDir::Files))
    exchange.remove(name);

  // Holds pointers to files, cache and ignoreList, all locals of this function, so they have to
  // outlive the evaluation. The join below guarantees that for the worker.
  TPluginScanContext context;
  context.flags = 7;
  context.files = &files;
  context.cache = &cache;
  context.ignoreList = &ignoreList;
  context.crashGuardFile = GetPluginCrashGuardFile().qString();
  context.total = std::max(1, int(files.size()));
  context.readOnly = !canWrite;
  context.parallelProbes = DefaultParallelProbes();
  context.timerStart = MonotonicMs();
  if (g_audioEngine)
    context.registerPlugin = [](TPluginRef const& ref, QString const& path, QString const& vendor,
                                QString const& category, QString const& group, bool shellMember, bool isNew)
    {
      // Only these two kinds get the functions that create a hosted element and its opcodes. Any
      // other kind is registered with null for both.
      bool const hosted = ref.GetKind() == 7 || ref.GetKind() == 5;
      g_audioEngine->RegisterVstPlugin(ref, path, vendor, category, group, shellMember, isNew,
                                       hosted ? FnCreateModuleElement(&CreateVstElement) : nullptr,
                                       hosted ? FnCreateModuleOpcodes(&CreateVstOpcodes) : nullptr);
    };
  if (canWrite)
  {
    std::mutex mutex;
    std::condition_variable ended;
    std::thread work(
        [&]
        {
          pthread_setname_np(pthread_self(), "WorkThread");
          TPluginScanner::EvaluateModules(context);
          {
            // Setting the flag under the mutex keeps the wake-up from being lost. Otherwise it
            // could fall between the waiter's test and its sleep, and a finished scan would still
            // cost the full 300 ms.
            std::lock_guard<std::mutex> lock(mutex);
            context.loopDone = true;
          }
          ended.notify_all();
          LogScan("Plugin loop exit");
        });
    // A scan the cache answers ends at once: no progress window for it.
    {
      std::unique_lock<std::mutex> lock(mutex);
      ended.wait_for(lock, std::chrono::milliseconds(300), [&] { return context.loopDone.load(); });
    }
    // A scan that took 200 ms has already ended the wait and skips the window; one that takes
    // longer gets it.
    if (!context.loopDone.load())
      framework.ExecuteOnTrigger(PluginScanProgressWindow(framework), 1000,
                                 [&context](TTriggerProgress& progress)
                                 { return CheckScanProgress(context, &progress); });
    // Needed even after the window has closed, because the worker uses the mutex, the condition
    // and the context by reference.
    work.join();
  }
  else
    TPluginScanner::EvaluateModules(context);
  // Comes after the evaluation has ended, so the worker no longer touches the cache while it is
  // written.
  cache.WriteIfChanged(cacheFile);
  if (g_audioEngine)
    RegisterBuiltIns();
  // Removed only at the end, so a start that dies during the evaluation leaves the file for the
  // next one.
  QFile::remove(retestFile);
  LogScan("End checking plugins.");
  if (g_pluginOrganizationUpdated)
    g_pluginOrganizationUpdated();
}

void ReleasePluginsAtQuit()
{
  ReleasePluginsAtQuit([] { return int64_t(GetMacMilliseconds()); });
}

// Brings playback and the engine's queues to an end before the modules are cleaned up, waiting a
// limited time for each. The clock is passed in so that the caller decides how time runs; it is
// called only when there is an engine.
void ReleasePluginsAtQuit(std::function<int64_t()> const& clock)
{
  IPluginFramework& framework = GetPluginFramework();
  if (g_masterSection)
    g_masterSection->Reset();
  // At most 99 rounds, so playback that never ends cannot hold up the quit. Whatever still runs is
  // killed next.
  for (int step = 0; step < 99 && g_playbackQueueRunning.load(); ++step)
    framework.WaitWhileProcessingApplicationEvents(20);
  if (g_audioEngine)
  {
    g_audioEngine->KillAllQueues();
    // A Master Section the engine still holds has a playback queue that did not end: its messages
    // would reach elements that queue may be deleting, so then the wait only sleeps.
    bool const sectionHeld = g_audioEngine->GetPlaybackQueueOwner() != nullptr;
    int64_t const begin = clock();
    // Queues that have already ended are deleted at once, and if none is left the wait is skipped
    // altogether.
    int running = g_audioEngine->DeleteEndedKilledQueues();
    while (running > 0 && clock() - begin < kQuitQueueWaitMs)
    {
      // Woken by the end of a queue that runs, at the latest after 10 ms to look at the clock.
      if (sectionHeld)
        g_audioEngine->WaitForKilledQueueEnd(10);
      else
        framework.WaitForThreadWhileProcessingApplicationEvents(g_audioEngine->FirstRunningKilledQueue(), 10);
      running = g_audioEngine->DeleteEndedKilledQueues();
    }
    // AbandonKilledQueues is called as an argument of this message and does more than count.
    // Removing the message would also remove the abandoning.
    if (running > 0)
      TraceFormatted(EMsgError,
                     "Warning: ReleasePluginsAtQuit: %d audio queue(s) did not end within %d ms: abandoned",
                     g_audioEngine->AbandonKilledQueues(), kQuitQueueWaitMs);
  }
  CleanupVstDlls();
}
