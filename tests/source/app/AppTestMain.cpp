// Test entry of the application area: the application object runs as in the program, started up
// (settings loaded, PostCtorInit) and taken down after the tests, with its settings, caches and
// single-instance socket in a temporary folder of its own, never the user's.
#include "core/files/TAutoSetting.h"
#include "platform/ambrel/OffscreenLeakSuppressions.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/app/ProcessEntry.h"
#include "source/app/TVarneloApplication.h"
#include "source/audiofile/AudioFileHost.h"
#include "support/HangReport.h"
#include "support/StartUpSettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  THangReport::Install();

  QTemporaryDir folder;
  if (!folder.isValid())
    return 1;
  QString const configHome = folder.filePath("config");
  QString const runtime = folder.filePath("runtime");
  QDir().mkpath(configHome);
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");

  TApplicationId id = MakeApplicationId(false, false);
  id.instanceId = QStringLiteral("VarneloAppTests-%1").arg(::getpid());
  auto app = std::make_unique<TVarneloApplication>(id, argc, argv);

  TFileName const root = TAppSettings::GetRootPath(ESettingScopeActive);
  TString<char16_t> const file(u"Preferences/General.dat");
  CreateGlobalObjects(root, file);
  StartUpSettingsFolder() = root;
  app->PostCtorInit();

  int const result = RUN_ALL_TESTS();

  app->PreDtorDeinit();
  DeleteGlobalObjects(root, file);
  app.reset();
  g_appDestroyed = true;
  return result;
}
