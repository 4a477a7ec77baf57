/*
 * Turns the error codes of audio chain elements into text and routes that text to the user.
 * ReportPluginError settles the thread id, shows the report to the observer and hands it to
 * ShowPluginErrorMessage, which picks the wording and chooses between the task's controller and a
 * posted warning. Memory overruns take a separate path: off the main thread they normally wait in
 * a fixed table until ReportPendingPluginOverruns empties it. Both overrun routes end in
 * PostOverrunWarning, whose set of keys keeps a plug-in from being announced twice.
 */
#include "source/PlugIns/PluginErrors.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TThread.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
// Counts the living TSuppressPluginErrors objects, so they can nest: with two alive, ending one
// leaves 1 and reports stay off.
std::atomic<int> s_suppressed{0};
// Guards s_observer and is held while the observer runs: the observer must neither report an error
// nor replace itself, or its thread would lock this mutex twice.
std::mutex s_observerMutex;
FnPluginErrorObserver s_observer;

struct TCodeText
{
  int code;
  char const* text;
};

constexpr char kDirectXConnect[] =
    "Cannot connect the DirectX plug-in. Perhaps the audio stream at the plug-in input "
    "does not provide the required number of channels.";
constexpr char kEncoder[] =
    "The encoding settings modify the sample rate and/or the number of channels. This "
    "configuration is not supported by the Encoder Checker.";

// PluginErrorMessage takes the first entry whose code fits, so the order is free. The English text
// is also the key of the translation lookup: a changed wording no longer finds its translation.
// Code 1017 must stay out, because ShowPluginErrorMessage relies on its empty message to choose
// the failure text.
TCodeText const kMessages[] = {
    {1000, "An error has occurred. The operation was cancelled."},
    {1001, "Cannot handle the required sampling frequency."},
    {1002, "Cannot handle the required number of input channels."},
    {1003, "Cannot handle the required number of output channels."},
    {1006, "At this insertion point, the plug-in cannot accept the number of input channels."},
    {1008, "At this insertion point, the plug-in cannot accept the sampling frequency."},
    {1015, kDirectXConnect},
    {1016, kDirectXConnect},
    {3001, kDirectXConnect},
    {1020,
     "One or more plug-ins change the number of samples (input/output). It is not possible to use these "
     "plug-ins in the current context."},
    {1021, "The input sample rate is not supported."},
    {1024, kEncoder},
    {1026,
     "To write a CD, a stereo audio input is required. If a stereo file is used, one of the plug-ins, or the "
     "Master Section, changes the audio stream from stereo to mono."},
    {2003, "The plug-in could not be loaded."},
    {2025, "The Audio Input plug-in must be inserted in the first slot."},
    {2026,
     "A severe error has occurred: Remove the plug-in and try again. If this does not work, the system might "
     "become unstable, so quit and restart the application."},
    {2030, "Select an ASIO driver in the VST Audio Connections dialog."},
    {2031,
     "A proper number of ASIO inputs/outputs needs to be selected in order to use the plug-in in the current "
     "context. This can be done in the VST Audio Connections dialog."},
    {2032,
     "A proper number of ASIO inputs needs to be selected in order to use the plug-in. This can be done in "
     "the VST Audio Connections dialog."},
    {2033, "This type of plug-in (using an ASIO input) can only be used once in the audio chain."},
    {3000, "Unknown DirectX error."},
    {3002, "Processing must stop because of a DirectX plug-in."},
};

bool IsMasterSectionElement(QString const& name)
{
  static char const* const kNames[] = {"File Real-time Reader", "Playback Output",  "File Reader",
                                       "File Writer",           "PostReaderPlugin", "PrePlaybackPlugin"};
  for (char const* n : kNames)
  {
    if (name == QLatin1String(n))
      return true;
  }
  return false;
}
} // namespace

TSuppressPluginErrors::TSuppressPluginErrors()
{
  s_suppressed.fetch_add(1);
}

TSuppressPluginErrors::~TSuppressPluginErrors()
{
  s_suppressed.fetch_sub(1);
}

void SetPluginErrorObserver(FnPluginErrorObserver observer)
{
  std::lock_guard<std::mutex> lock(s_observerMutex);
  s_observer = std::move(observer);
}

QString PluginErrorMessage(int code)
{
  // Shown as it is: this one was never translated.
  if (code == 1022)
    return QStringLiteral("bad freq ???");
  for (TCodeText const& entry : kMessages)
  {
    if (entry.code == code)
      return QCoreApplication::translate("Audio", entry.text);
  }
  return QString();
}

QString PluginFailureText(QString const& name)
{
  return QCoreApplication::translate("Audio", "A serious error has occurred inside the plug-in \"%1\".\n"
                                              "$APP_NAME$ could control it, but it would be best to save "
                                              "your work and restart $APP_NAME$.")
      .arg(name.isEmpty() ? QCoreApplication::translate("Common", "Unknown") : name);
}

int ShowPluginErrorMessage(int& threadId, QString const& name, int code)
{
  if (s_suppressed.load() != 0 || code == 1018)
    return 0;
  if (threadId == 0)
    threadId = int(CurrentThreadUniqueId());
  QString const message = PluginErrorMessage(code);
  IPluginFramework& framework = GetPluginFramework();
  bool const hasController = framework.HasTaskController(threadId);
  QString shownName = name;
  bool const isMasterSection = !name.isEmpty() && IsMasterSectionElement(name);
  if (isMasterSection)
    shownName = code == 1017 ? QString() : QCoreApplication::translate("Audio", "Master Section");

  // An unlisted code such as 1500 leaves the text empty: a task still fails with it, but without a
  // task nothing is posted.
  QString text;
  if (!message.isEmpty() && code == 1022)
    text = message;
  else if (!message.isEmpty() && isMasterSection)
    text = QCoreApplication::translate("Audio", "Error reported by the Master Section:\n\n%1").arg(message);
  else if (!message.isEmpty())
    text =
        QCoreApplication::translate("Audio", "Error reported by plug-in %1:\n\n%2").arg(shownName, message);
  else if (code == 1017)
    text = PluginFailureText(shownName);

  if (code == 1017)
  {
    // The user hears of an exception inside a plug-in at once; the task only learns that it failed.
    framework.PostWarning(text);
    text.clear();
  }
  // For 1017 the task gets an empty text, and firstErrorWins is false, so the failure replaces an
  // error the task already holds; with other codes the first error stays. Without a controller
  // 1017 posts nothing more here, since its message is empty.
  if (hasController)
    framework.SetTaskError(threadId, IPluginFramework::kTaskError, text, code != 1017);
  else if (!message.isEmpty())
    framework.PostWarning(text);
  return 0;
}

int ReportPluginError(int const* queueId, QString const& elementName, int code, QString const&)
{
  // Settled before the observer runs, so the observer and the message get the same id; a null
  // queue id counts like 0.
  int id = (queueId && *queueId != 0) ? *queueId : int(CurrentThreadUniqueId());
  {
    std::lock_guard<std::mutex> lock(s_observerMutex);
    // The observer sees the report even while reports are suppressed, since only
    // ShowPluginErrorMessage looks at the counter.
    if (s_observer && code != 1018)
      s_observer(id, elementName, code);
  }
  return ShowPluginErrorMessage(id, elementName, code);
}

namespace
{
// A warning found off the main thread (the audio callback among them) waits here: writing a slot
// takes no lock and allocates nothing. 0 free, 1 being written, 2 ready, 3 being read.
struct TPendingOverrun
{
  // Whoever moves the state from 0 to 1 or from 2 to 3 owns the other fields until it stores the
  // next state. The release store of 2 makes the written fields visible to the thread that
  // acquires it.
  std::atomic<int> state{0};
  int keyLength = 0;
  int nameLength = 0;
  char key[128];
  char16_t name[128];
};

TPendingOverrun s_pendingOverruns[16];

bool IsPendingFor(TPendingOverrun const& slot, QByteArray const& key)
{
  return slot.keyLength == key.size() && std::memcmp(slot.key, key.constData(), size_t(key.size())) == 0;
}

void PendOverrun(TPluginRef const& ref)
{
  QByteArray const& key = ref.GetKey();
  QString const& name = ref.GetName();
  // A longer key could not be told apart from another: it is reported at once, as before.
  if (key.size() > int(sizeof(TPendingOverrun::key)))
    return;
  // One waiting warning per key is enough. Two threads can still miss each other's slot and fill
  // one each; PostOverrunWarning then drops the second by its key.
  for (TPendingOverrun& slot : s_pendingOverruns)
    if (slot.state.load(std::memory_order_acquire) == 2 && IsPendingFor(slot, key))
      return;
  for (TPendingOverrun& slot : s_pendingOverruns)
  {
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 1, std::memory_order_acquire))
      continue;
    slot.keyLength = key.size();
    std::memcpy(slot.key, key.constData(), size_t(key.size()));
    // A name of 200 UTF-16 units is cut to 128, while the key is stored whole: the key decides
    // identity, the name is only shown.
    slot.nameLength = std::min(name.size(), int(sizeof(slot.name) / sizeof(slot.name[0])));
    std::memcpy(slot.name, name.utf16(), size_t(slot.nameLength) * sizeof(char16_t));
    slot.state.store(2, std::memory_order_release);
    return;
  }
  // A full table drops the warning; the plug-in is caught again on a later block.
}

void PostOverrunWarning(QByteArray const& key, QString const& name)
{
  {
    static QSet<QByteArray> warned;
    // The key is entered under the lock and the warning posted outside it, so two threads with the
    // same key cannot both post, and the framework is not called with the global section held
    // here.
    TScopedCriticalSection const lock(GetGlobalCriticalSection());
    if (warned.contains(key))
      return;
    warned.insert(key);
  }
  GetPluginFramework().PostWarning(
      QCoreApplication::translate(
          "Audio", "The plug-in <b>\"%1\"</b> has written data <b>out of legal memory limits</b> (memory "
                   "overrun). It is recommended to save your work and quit $APP_NAME$.\n\nIt is also "
                   "recommended to stop using this plug-in and to report this error to the plug-in "
                   "manufacturer.\n\nNote: this message is reported only once during this $APP_NAME$ "
                   "session; the error could happen again.")
          .arg(name));
}
} // namespace

void WarnPluginMemoryOverrun(TPluginRef const& ref)
{
  // This limit must match the one in PendOverrun, which returns without storing anything when the
  // key is longer.
  if (!IsMainThread() && ref.GetKey().size() <= int(sizeof(TPendingOverrun::key)))
  {
    PendOverrun(ref);
    return;
  }
  PostOverrunWarning(ref.GetKey(), ref.GetName());
}

void ReportPendingPluginOverruns()
{
  for (TPendingOverrun& slot : s_pendingOverruns)
  {
    int expected = 2;
    if (!slot.state.compare_exchange_strong(expected, 3, std::memory_order_acquire))
      continue;
    QByteArray const key(slot.key, slot.keyLength);
    QString const name = QString::fromUtf16(slot.name, slot.nameLength);
    // Key and name are copied by now, so the slot is freed before the warning locks and allocates,
    // and another thread can use it sooner.
    slot.state.store(0, std::memory_order_release);
    PostOverrunWarning(key, name);
  }
}
