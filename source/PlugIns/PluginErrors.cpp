#include "source/PlugIns/PluginErrors.h"

#include "core/runtime/TException.h"
#include "core/runtime/TThread.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>

namespace
{
std::atomic<int> s_suppressed{0};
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
    {1022, kEncoder},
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
  for (TCodeText const& entry : kMessages)
  {
    if (entry.code == code)
      return QCoreApplication::translate("PluginErrors", entry.text);
  }
  return QString();
}

QString PluginErrorReport(QString const& elementName, int code)
{
  if (code == 1017)
  {
    QString const name =
        elementName.isEmpty() ? QCoreApplication::translate("PluginErrors", "Unknown") : elementName;
    return QCoreApplication::translate(
               "PluginErrors", "A serious error has occurred inside the plug-in \"%1\".\n$APP_NAME$ could "
                               "control it, but it would be best to save your work and restart $APP_NAME$.")
        .arg(name);
  }
  QString const message = PluginErrorMessage(code);
  if (message.isEmpty())
    return message;
  if (code == 1022)
    return message;
  if (IsMasterSectionElement(elementName))
    return QCoreApplication::translate("PluginErrors", "Error reported by the Master Section:\n\n%1")
        .arg(message);
  return QCoreApplication::translate("PluginErrors", "Error reported by plug-in %1:\n\n%2")
      .arg(elementName, message);
}

int ReportPluginError(int const* queueId, QString const& elementName, int code, QString const&)
{
  if (code == 1018)
    return 0;
  int const id = (queueId && *queueId != 0) ? *queueId : int(CurrentThreadUniqueId());
  {
    std::lock_guard<std::mutex> lock(s_observerMutex);
    if (s_observer)
      s_observer(id, elementName, code);
  }
  if (s_suppressed.load() != 0)
    return 0;
  QString const report = PluginErrorReport(elementName, code);
  if (!report.isEmpty())
    TExceptionThrower(true).SetAndThrow(report);
  return 0;
}
