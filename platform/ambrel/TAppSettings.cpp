/*
 * Turns the XDG environment variables and the home directory into the roots of the settings
 * scopes, and builds the preset, start-up settings and memento paths on top of GetRootPath. The
 * path functions keep no state and create no folders, so a returned path may not exist yet. The
 * factory scope is answered by the core, which InstallFactoryFolder gives its provider.
 */
#include "platform/ambrel/TAppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QtGlobal>

namespace
{
char16_t const kFolderName[] = u"varnelo";

// An XDG variable counts only when it holds an absolute path.
QString AbsoluteFromEnvironment(char const* name)
{
  QString const value = qEnvironmentVariable(name);
  return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString ConfigHome()
{
  QString const home = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  return home.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : home;
}

// The first absolute entry wins and relative ones are skipped: "conf::/opt/xdg/:/etc/xdg" gives
// "/opt/xdg".
QString FirstConfigDir()
{
  for (QString const& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir))
      return QDir::cleanPath(dir);
  return QStringLiteral("/etc/xdg");
}

TFileName FactoryFolder()
{
  // The installed folder takes precedence; the fallback path is fixed at build time.
  TFileName installed(TFileName::GetApplicationPath(), u"share/varnelo");
  if (QFileInfo(installed.qString()).isDir())
    return installed;
  return TFileName(VARNELO_RESOURCES_DIR);
}
} // namespace

// The file name is resolved once here, so a later change of XDG_CONFIG_HOME moves GetRootPath but
// not the open settings.
TAppSettings::TAppSettings()
    : m_settings(std::make_unique<QSettings>(GetStartupSettingsFileName().qString(), QSettings::IniFormat))
{
}

TAppSettings::~TAppSettings() = default;

TFileName TAppSettings::GetRootPath(int scope)
{
  switch (scope)
  {
  case ESettingScopeUser:
  case ESettingScopeActive:
    return TFileName(TFileName(ConfigHome()), kFolderName);
  case ESettingScopeSystem:
    return TFileName(TFileName(FirstConfigDir()), kFolderName);
  case ESettingScopeFactory:
    return TFileName::GetFactoryPath();
  default:
    return TFileName();
  }
}

TFileName TAppSettings::GetUserPresetRoot()
{
  return TFileName(GetRootPath(ESettingScopeActive), u"Presets");
}

TFileName TAppSettings::GetFactoryPresetRoot()
{
  return TFileName(GetRootPath(ESettingScopeFactory), u"Presets");
}

TFileName TAppSettings::GetUserPresetElseFactoryPresetFileNameForReadOnly(QString const& relative,
                                                                          bool* factory)
{
  if (factory)
    *factory = false;
  // A key from a setting or a port name must not lead out of the presets.
  QString const clean = QDir::cleanPath(relative);
  // cleanPath has folded inner dots, so a way out can only stand in front: "a/../../b" became
  // "../b" and is refused, while "a/../b" became "b" and passes.
  if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean == QLatin1String("..") ||
      clean.startsWith(QLatin1String("../")))
    return TFileName();
  TFileName const user(GetUserPresetRoot(), clean);
  if (QFileInfo(user.qString()).isFile())
    return user;
  if (factory)
    *factory = true;
  // Not checked for existence: the caller must expect a missing file even when *factory is true.
  return TFileName(GetFactoryPresetRoot(), clean);
}

TFileName TAppSettings::GetStartupSettingsFileName()
{
  return TFileName(GetRootPath(ESettingScopeActive), u"varnelo.ini");
}

TFileName GetSettingFile(QString const& name, int scope)
{
  TFileName root = TAppSettings::GetRootPath(scope);
  if (root.IsEmpty() || name.isEmpty())
    return root;
  return TFileName(root, name);
}

// A null name counts as empty and gives the scope's root.
TFileName GetSettingFile(char const* name, int scope)
{
  return GetSettingFile(QString::fromUtf8(name ? name : ""), scope);
}

TFileName GetMementoFolder(TFileName const& folder)
{
  // Without this test an empty folder would still get a memento folder of its own.
  if (folder.IsEmpty())
    return TFileName();
  return TFileName(GetSettingFile("Cache/Mementos", ESettingScopeActive), folder.GetUniqueHexKey());
}

void InstallFactoryFolder()
{
  TFileName::DefineFactoryFolderCallback(FactoryFolder);
}
