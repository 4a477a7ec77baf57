// Process entry of varnelo: prepares the process, builds the application object, loads the settings,
// runs the event loop or the built-in tests, and takes everything down again in a fixed order.
#include "core/files/TAutoSetting.h"
#include "core/files/TCoreExternData.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/ProcessMode.h"
#include "platform/ambrel/OffscreenLeakSuppressions.h"
#include "platform/ambrel/ScreenSpecs.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/app/AppLogging.h"
#include "source/app/FontConfigReadAhead.h"
#include "source/app/OnDemandLibraries.h"
#include "source/app/ProcessEntry.h"
#include "source/app/SessionBusAhead.h"
#include "source/app/SettingsResetNotice.h"
#include "source/app/TVarneloApplication.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/mastersection/PluginScan.h"
#include "source/preferences/StyleThemes.h"
#include "source/remote/MidiPorts.h"
#include "source/workspace/CommandLine.h"
#include "source/workspace/NativeViews.h"
#include "source/workspace/ReopenHandler.h"
#include "source/workspace/TMainWorkspace.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

Q_GUI_EXPORT void qt_set_sequence_auto_mnemonic(bool on);

namespace
{
char16_t const kSharedSettingsFile[] = u"Preferences/General.dat";

// Set in the environment, the program quits by itself as soon as its event loop runs (used to
// measure and test a whole start and quit without a user).
bool QuitWhenIdle()
{
  return !qEnvironmentVariableIsEmpty("VARNELO_QUIT_WHEN_IDLE");
}
} // namespace

int main(int argc, char** argv)
{
  qputenv("UNICODEMAP_JP", "cp932");
  ApplyLoggingRules(false);

  std::vector<char*> testArguments;
  g_testMode = ParseTestSwitch(argc, argv, testArguments);
  if (g_testMode == 1)
  {
    g_oneShot = true;
    // The built-in tests never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  TCoreExternData* const previousExternData = CoreExternalData();
  TCoreExternData externData;
  SetCoreExternalData(&externData);

  DisableDictationMenuItem();
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
  qt_set_sequence_auto_mnemonic(true);
  QGuiApplication::setDesktopSettingsAware(false);

  int exitCode = 0;
  int earlyExitCode = 0;
  bool endedEarly = false;
  {
    auto id = std::make_unique<TApplicationId>(MakeApplicationId(g_isService, g_oneShot));
    // The splash picture is decoded while the application object is made.
    if (g_testMode == 0 && !g_oneShot && !g_isService)
      TGuiApplication::ReadSplashPictureAhead(id->splashImage);
    auto app = std::make_unique<TVarneloApplication>(*id, argc, argv);
    app->SetEditionSuffix(QByteArrayLiteral("-bavo"));

    DumpScreenSpecs();

    if (g_testMode == 0)
    {
      int const result = PreProcessCommandLine(*app, QStringList());
      endedEarly = (result & kCommandLineEndProcess) != 0;
      // A command line that no running instance took is lost: the launch failed.
      earlyExitCode = (result & kCommandLineFailed) != 0 ? 1 : 0;
    }

    if (!endedEarly)
    {
      // Only the process that goes on: a launch that hands over to a running instance must not clean
      // up that instance's working files as a crashed session's.
      InitAudioFileLog();
      // Ends before the application object does.
      TSessionBusAhead sessionBusAhead;
      if (HasGui())
      {
        // The first window waits for the session bus otherwise; it is found meanwhile.
        sessionBusAhead.Start();
        // The first icon read waits for the image plug-ins otherwise.
        app->LoadImagePluginsAhead();
        // The style files of the theme are read while the splash shows.
        ReadStartupStylesAhead();
        // The fonts' configuration, which the first text of the window needs, read meanwhile.
        StartReadingFontConfiguration();
        app->SplahScreen();
        app->PossiblyImportOldAppSettings(OldVersionNames());
      }

      // The MIDI service is asked on a thread of its own: a JACK probe without a server waits.
      if (HasGui())
        StartMidiProbeInBackground();
      TFileName const settingsRoot = TAppSettings::GetRootPath(ESettingScopeActive);
      TString<char16_t> const settingsFile(kSharedSettingsFile);
      CreateGlobalObjects(settingsRoot, settingsFile);

      app->PostCtorInit();

      if (HasGui())
      {
        // The Master Section's plug-in check reads its cache and folders while the window is built,
        // and the largest pictures the window shows at once are decoded meanwhile: the Master
        // Section's background and the transport bar's time display.
        StartReadingPluginScanInputs();
        TAmbrelImage::DecodeAhead(
            {QStringLiteral("mastersection/background_dark"), QStringLiteral("Controls/LabelBackground1")});
      }

      if (HasGui())
      {
        // The window's first text comes after the font configuration read ahead.
        FinishReadingFontConfiguration();
        // The window deletes itself when it is closed or the event loop ends.
        auto* workspace = new TMainWorkspace;
        workspace->SetUpApplicationWindow();
        workspace->winId();
        // Once the event loop has shown the window, never holding up the start.
        QTimer::singleShot(0, workspace,
                           [workspace] { NoticeSettingsReset(KeptAsideSharedSettingsFile(), workspace); });
        QObject::connect(app.get(), SIGNAL(lastWindowClosed()), app.get(), SLOT(_LastWindowClosed()));
      }
      else
      {
        InitPlugIns();
        app->SetBackgroundMode(true);
      }
      SetProhibitedActivationPolicy(HasGui());
      InstallReopenHandler();

      // Without a main window nobody else runs the normal pass of the command line.
      if (IsBackgroundProcess() || !HasGui())
      {
        app->SetBackgroundMode(true);
        app->SetCommandLineReady(true);
        app->CallSlotAsync("_ProcessPendingCommandLine", 0);
      }

      if (g_testMode == 1)
      {
        // Qt may have taken its own options out of argc; the list was copied before.
        exitCode = RunBuiltInTestsOnDemand(static_cast<int>(testArguments.size()) - 1, testArguments.data());
        app->SetIrreversiblyQuitting();
      }
      else
      {
        if (QuitWhenIdle())
          app->CallSlotAsync("_Quit", 0);
        exitCode = app->exec();
      }

      app->PreDtorDeinit();
      DeleteGlobalObjects(settingsRoot, settingsFile);
    }

    app.reset();
    id.reset();
    g_appDestroyed = true;
  }

  SetCoreExternalData(previousExternData);
  if (endedEarly)
    return earlyExitCode;
  qCInfo(LogQuitting()) << "Before quitting main";
  return exitCode;
}
