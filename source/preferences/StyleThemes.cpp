/*
 * Decides which style file belongs to a theme, and loads, saves and announces the wave and montage
 * styles. At start the "Theme" setting reads one theme number for each kind, resolves it to a file
 * and fills g_waveStyles and g_montageStyle, from the read-ahead threads if they read that same
 * file. Later changes of theme go through GetThemeStyleFile, and the views hear of them through
 * the installed callbacks and StyleSignals. Writing the setting also releases the styles, so
 * saving them has to come first.
 */
#include "source/preferences/StyleThemes.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TStyleSignals.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <utility>

// None stands until the setting is read; ResolveStartupStyleFile then turns it into Custom or the
// user-interface theme.
int g_waveStyleTheme = EStyleThemeNone;
int g_montageStyleTheme = EStyleThemeNone;
std::vector<TDualWaveStyle> g_waveStyles;

namespace
{
char const* const kWaveRoot = "DualWaveStyle";
char const* const kMontageRoot = "AmStyle";
// Set by ReadThemeSetting and asked by EnsureStylesLoaded, so the defaults do not replace styles
// already read.
bool s_themeGroupRead = false;
// The list of ids and callbacks is made on first use, so it exists however early a caller
// registers.
std::vector<std::pair<int, std::function<void()>>>& ColorDialogRefreshes()
{
  static std::vector<std::pair<int, std::function<void()>>> refreshes;
  return refreshes;
}
void (*s_refreshMontages)() = nullptr;

QString UiText(char const* text)
{
  return QCoreApplication::translate("UI", text);
}

// Resources are files too: ":/" names are asked of Qt's resource system.
bool StyleFileExists(TFileName const& file)
{
  QString const name = file.qString();
  if (name.startsWith(QLatin1String(":/")))
    return QFile::exists(name);
  return TFile::Exist(file, TFile::ETypeFile);
}

TFileName ResourceFile(int theme, TStyleFileNameProvider provider)
{
  return TFileName(QStringLiteral(":/") + provider(theme));
}

// The vector form of the style files: "Siz" and the entries "E" 0 to n-1; reading stops at the
// first absent entry.
void WriteDualWaveStyleVector(TTaggedOutputStream& stream, std::vector<TDualWaveStyle> const& styles)
{
  stream.SetValue(int(styles.size()), "Siz");
  for (size_t i = 0; i < styles.size(); ++i)
    styles[i].WriteState(stream, "E", int(i));
}

void ReadDualWaveStyleVector(TTaggedInputStream& stream, std::vector<TDualWaveStyle>& styles)
{
  // An absent count reads as 0 and gives no entries. The entries are appended, so the caller
  // passes an empty vector. With "Siz" 5 and entry 3 missing, entries 0 to 2 are kept and 4 is not
  // looked at.
  int const count = stream.GetValue(0, "Siz");
  for (int i = 0; i < count; ++i)
  {
    TDualWaveStyle entry;
    if (!entry.RestoreState(stream, "E", i))
      break;
    styles.push_back(entry);
  }
}
} // namespace

bool IsBuiltInTheme(int theme)
{
  return (theme >= 0 && theme <= 2) || (theme >= 1000 && theme <= 1002);
}

// Both styles use the tag "wss" and differ by index alone, 0 for main and 1 for overview;
// RestoreState relies on the same numbers.
void TDualWaveStyle::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(name.toUtf8().constData(), "nam");
  WriteWaveStyleInGroup(main, stream, "wss", 0);
  WriteWaveStyleInGroup(overview, stream, "wss", 1);
}

bool TDualWaveStyle::RestoreState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  // An absent group returns false with the entry untouched, which is how the vector reader finds
  // its end.
  if (!group.Exists())
    return false;
  name = stream.ExistKey("nam", 0, 0) ? QString::fromUtf8(stream.GetValueA("", "nam").c_str()) : QString();
  // The results are not checked: a missing style group leaves that style as constructed and the
  // entry still counts as read.
  ReadWaveStyleInGroup(main, stream, "wss", 0);
  ReadWaveStyleInGroup(overview, stream, "wss", 1);
  return true;
}

void WriteWaveStyleInGroup(TWaveStyle const& style, TTaggedOutputStream& stream, char const* tag, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  style.WriteFields(stream, 0, tag, 0);
}

// Returns false and leaves the style alone when the group is absent.
bool ReadWaveStyleInGroup(TWaveStyle& style, TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  style.ReadFields(stream, 0, tag, 0);
  return true;
}

// Entry 0 is the fallback and is not scored itself. Another entry must score above 0 to win, and
// on a tie the lower index stays: scores 0, 3, 3 for entries 1 to 3 give 2. With an empty vector
// last is -1, the loop is skipped and the result is 0.
int ChooseWaveStyleEntry(std::vector<TDualWaveStyle> const& styles, TStyleSubject const& pane)
{
  int best = 0;
  int top = 0;
  int const last = std::min(int(styles.size()), kWaveStyleEntries) - 1;
  for (int c = 1; c <= last; ++c)
  {
    int const score = styles[c].main.m_condition.Score(pane, true);
    if (score > top)
    {
      best = c;
      top = score;
    }
  }
  return best;
}

QString AudioFileStyleFileName(int theme)
{
  return StylePresetRelativeFileName(QStringLiteral("AudioFile.dat"), theme);
}

QString MontageStyleFileName(int theme)
{
  return StylePresetRelativeFileName(QStringLiteral("AudioMontage.dat"), theme);
}

TFileName UserStyleFile(int theme, TStyleFileNameProvider provider)
{
  return TFileName(TAppSettings::GetRootPath(1001).qString() + QLatin1Char('/') + provider(theme));
}

// A built-in theme uses its resource, or in developer mode the user's file if there is one. Any
// other number means the Custom file and, without one, the user-interface theme.
TFileName GetThemeStyleFile(int theme, TStyleFileNameProvider provider)
{
  if (IsBuiltInTheme(theme))
  {
    TFileName const user = UserStyleFile(theme, provider);
    if (g_developerUi && StyleFileExists(user))
      return user;
    return ResourceFile(theme, provider);
  }
  TFileName const custom = UserStyleFile(EStyleThemeCustom, provider);
  if (StyleFileExists(custom))
    return custom;
  // Relies on ThemeExt giving a built-in number, since that branch is the one that ends the
  // recursion.
  return GetThemeStyleFile(ThemeExt(), provider);
}

// theme is input and output: where the file asked for does not exist, the number changes to that
// of the theme really used, and the caller keeps it.
TFileName ResolveStartupStyleFile(int& theme, TStyleFileNameProvider provider)
{
  if (theme == EStyleThemeCustom)
  {
    TFileName file = UserStyleFile(EStyleThemeCustom, provider);
    // Without a Custom file, the one stored under None serves; if that is missing too, the
    // user-interface theme takes over.
    if (!StyleFileExists(file))
      file = UserStyleFile(EStyleThemeNone, provider);
    if (StyleFileExists(file))
      return file;
    theme = ThemeExt();
  }
  else if (theme == EStyleThemeNone)
  {
    TFileName const old = UserStyleFile(EStyleThemeNone, provider);
    if (StyleFileExists(old))
    {
      // A style file of a version without themes becomes the Custom one.
      theme = EStyleThemeCustom;
      TFileName const custom = UserStyleFile(EStyleThemeCustom, provider);
      if (!StyleFileExists(custom))
      {
        // Neither step throws, and an existing Custom file is not overwritten. The old file is
        // what gets returned, so this start does not depend on the copy having worked.
        TFile::EnsurePath(TFileName(custom.GetPath()), ENoException);
        TFile::Copy(old, custom, TFile::EDeleteReadOnlyToo, ENoException);
      }
      return old;
    }
    theme = ThemeExt();
  }
  // Reached with the stored theme number or the one from ThemeExt; the resource is the default and
  // a user's file goes before it in developer mode only.
  TFileName file = ResourceFile(theme, provider);
  TFileName const user = UserStyleFile(theme, provider);
  if (g_developerUi && StyleFileExists(user))
    file = user;
  return file;
}

namespace
{
// A built-in style file read on a thread of its own ahead of the settings, and its resource name.
template<class TStyles> struct TReadAhead
{
  QString file;
  std::future<TStyles> styles;
};

TReadAhead<std::vector<TDualWaveStyle>>& WaveAhead()
{
  // Destroying a future from std::async waits for its thread, so the thread cannot outlive this
  // object.
  static TReadAhead<std::vector<TDualWaveStyle>> ahead;
  return ahead;
}

TReadAhead<std::unique_ptr<TMontageStyle>>& MontageAhead()
{
  static TReadAhead<std::unique_ptr<TMontageStyle>> ahead;
  return ahead;
}

// The styles read ahead when they come from the file asked for; any other read ahead is dropped.
template<class TStyles> bool TakeReadAhead(TReadAhead<TStyles>& ahead, TFileName const& file, TStyles* styles)
{
  // Not valid before a read was started and again after get, so each read ahead is used at most
  // once.
  if (!ahead.styles.valid())
    return false;
  // Waits here if the thread is still reading.
  TStyles read = ahead.styles.get();
  bool const same = ahead.file == file.qString();
  ahead.file.clear();
  if (same)
    *styles = std::move(read);
  return same;
}
} // namespace

// Does nothing while a result is still waiting to be taken. Theme and file names are worked out on
// the calling thread; the new threads get a copy of the name and fill objects of their own, so
// they do not touch the global styles.
void ReadStartupStylesAhead()
{
  if (WaveAhead().styles.valid() || MontageAhead().styles.valid())
    return;
  // The files a start without stored numbers loads, the built-in ones of the user-interface theme:
  // resources, which never change while the program runs.
  int const theme = ThemeExt();
  QString const wave = ResourceFile(theme, &AudioFileStyleFileName).qString();
  QString const montage = ResourceFile(theme, &MontageStyleFileName).qString();
  WaveAhead().file = wave;
  // launch::async demands a thread; the default policy could put the work off until get and gain
  // nothing.
  WaveAhead().styles = std::async(std::launch::async,
                                  [wave]
                                  {
                                    std::vector<TDualWaveStyle> styles;
                                    ReadWaveStyleFile(styles, TFileName(wave), kWaveRoot, ETaggedMode);
                                    return styles;
                                  });
  MontageAhead().file = montage;
  MontageAhead().styles =
      std::async(std::launch::async,
                 [montage]
                 {
                   auto style = std::make_unique<TMontageStyle>();
                   ReadMontageStyleFile(*style, TFileName(montage), kMontageRoot, ETaggedMode);
                   return style;
                 });
}

void LoadWaveStyles(TFileName const& file)
{
  // Cleared first because the file reader appends.
  g_waveStyles.clear();
  if (!TakeReadAhead(WaveAhead(), file, &g_waveStyles))
    ReadWaveStyleFile(g_waveStyles, file, kWaveRoot, ETaggedMode);
  // A missing or short file is filled up with default entries, so the two names below and every
  // index under kWaveStyleEntries are valid.
  while (g_waveStyles.size() < size_t(kWaveStyleEntries))
    g_waveStyles.emplace_back();
  // The first two names are set in the program's language and replace those from the file.
  g_waveStyles[0].name = UiText("Default");
  g_waveStyles[1].name = UiText("Conditional #1");
}

// g_montageStyle is set again on every path: if the file cannot be read, it stays a default style
// plus whatever was read before the failure. The colour dialogs are refreshed last, when the new
// style is in place.
void LoadMontageStyle(TFileName const& file)
{
  g_montageStyle.reset();
  if (!TakeReadAhead(MontageAhead(), file, &g_montageStyle))
  {
    g_montageStyle = std::make_unique<TMontageStyle>();
    ReadMontageStyleFile(*g_montageStyle, file, kMontageRoot, ETaggedMode);
  }
  RefreshMontageColorDialog();
}

void LoadWaveStylesOfTheme(int theme)
{
  LoadWaveStyles(GetThemeStyleFile(theme, &AudioFileStyleFileName));
}

void LoadMontageStyleOfTheme(int theme)
{
  LoadMontageStyle(GetThemeStyleFile(theme, &MontageStyleFileName));
}

void SaveWaveStyles()
{
  // Outside developer mode only the Custom theme is saved, so an edit cannot end up under the
  // number of a built-in theme. In developer mode the current theme is written to its user file,
  // which GetThemeStyleFile then takes before the resource.
  if (!g_developerUi && g_waveStyleTheme != EStyleThemeCustom)
    return;
  int const theme = g_developerUi ? g_waveStyleTheme : int(EStyleThemeCustom);
  WriteWaveStyleFile(g_waveStyles, UserStyleFile(theme, &AudioFileStyleFileName), kWaveRoot, ETaggedMode);
}

void SaveMontageStyle()
{
  // The style is null before the first load and after WriteThemeSetting; there is nothing to save
  // then.
  if (!g_montageStyle || (!g_developerUi && g_montageStyleTheme != EStyleThemeCustom))
    return;
  int const theme = g_developerUi ? g_montageStyleTheme : int(EStyleThemeCustom);
  WriteMontageStyleFile(*g_montageStyle, UserStyleFile(theme, &MontageStyleFileName), kMontageRoot,
                        ETaggedMode);
}

namespace
{
// Opens the file and lets read take its content; false for a missing file, another root or any
// failure (what was read before it stays).
template<class TRead>
bool ReadStyleFile(TFileName const& file, char const* rootName, EStreamMode mode, TRead read)
{
  if (!StyleFileExists(file))
    return false;
  try
  {
    TTaggedInputStream stream(mode, file, EAutoDeleteItems, ECanThrow);
    // The root name tells the two kinds of style file apart, so a montage file is not read as wave
    // styles.
    if (std::strcmp(stream.m_rootName.c_str(), rootName) != 0)
      return false;
    read(stream);
    return true;
  }
  catch (...)
  {
    return false;
  }
}

template<class TWrite>
bool WriteStyleFile(TFileName const& file, char const* rootName, EStreamMode mode, TWrite write)
{
  try
  {
    TTaggedOutputStream stream(mode, rootName, file, EAutoDeleteItems);
    write(stream);
    // The folder may not exist yet, so it is made before saving; if that fails, SaveAs reports it
    // through its result.
    TFile::EnsurePath(TFileName(file.GetPath()), ENoException);
    return stream.SaveAs(file, false, false, false);
  }
  catch (...)
  {
    return false;
  }
}
} // namespace

bool ReadWaveStyleFile(std::vector<TDualWaveStyle>& styles, TFileName const& file, char const* rootName,
                       EStreamMode mode)
{
  return ReadStyleFile(file, rootName, mode,
                       [&](TTaggedInputStream& stream)
                       {
                         // A file with the right root but no "cfg" group counts as read and adds
                         // no styles.
                         TTaggedInputStream::TScopedGroup group(stream, "cfg", 0);
                         if (group.Exists())
                           ReadDualWaveStyleVector(stream, styles);
                       });
}

bool WriteWaveStyleFile(std::vector<TDualWaveStyle> const& styles, TFileName const& file,
                        char const* rootName, EStreamMode mode)
{
  return WriteStyleFile(file, rootName, mode,
                        [&](TTaggedOutputStream& stream)
                        {
                          TTaggedOutputStream::TScopedGroup group(stream, "cfg", 0);
                          WriteDualWaveStyleVector(stream, styles);
                        });
}

bool ReadMontageStyleFile(TMontageStyle& style, TFileName const& file, char const* rootName, EStreamMode mode)
{
  return ReadStyleFile(file, rootName, mode,
                       [&](TTaggedInputStream& stream) { style.RestoreState(stream, "cfg", 0); });
}

bool WriteMontageStyleFile(TMontageStyle const& style, TFileName const& file, char const* rootName,
                           EStreamMode mode)
{
  return WriteStyleFile(file, rootName, mode,
                        [&](TTaggedOutputStream& stream) { style.WriteState(stream, "cfg", 0); });
}

// Each number is read before its file is resolved, because resolving takes it by reference and may
// change it. With no stored number it starts as None and ends as Custom or the user-interface
// theme, and that is what gets written at the end.
void ReadThemeSetting(TTaggedInputStream& stream)
{
  s_themeGroupRead = true;
  g_waveStyleTheme = stream.GetValue(int(EStyleThemeNone), "waveStyle");
  LoadWaveStyles(ResolveStartupStyleFile(g_waveStyleTheme, &AudioFileStyleFileName));
  g_montageStyleTheme = stream.GetValue(int(EStyleThemeNone), "montageStyle");
  LoadMontageStyle(ResolveStartupStyleFile(g_montageStyleTheme, &MontageStyleFileName));
}

void WriteThemeSetting(TTaggedOutputStream& stream)
{
  stream.SetValue(g_waveStyleTheme, "waveStyle");
  stream.SetValue(g_montageStyleTheme, "montageStyle");
  // From here on the vector is empty and the montage style null, so nothing may use the styles
  // after this group is written.
  g_waveStyles.clear();
  g_montageStyle.reset();
}

// For a start whose settings had no "Theme" group. An empty stream gives None for both numbers, so
// the usual path picks the files of a first start. Further calls do nothing, as the reader sets
// the flag.
void EnsureStylesLoaded()
{
  if (s_themeGroupRead)
    return;
  TTaggedInputStream empty(ETaggedMode, ECanThrow);
  ReadThemeSetting(empty);
}

// Ids start at 1 and are not used twice, so an old id cannot remove a later callback.
int AddMontageColorDialogRefresh(std::function<void()> refresh)
{
  static int lastId = 0;
  ColorDialogRefreshes().emplace_back(++lastId, std::move(refresh));
  return lastId;
}

// An id that is not in the list removes nothing.
void RemoveMontageColorDialogRefresh(int id)
{
  auto& refreshes = ColorDialogRefreshes();
  refreshes.erase(
      std::remove_if(refreshes.begin(), refreshes.end(), [id](auto const& r) { return r.first == id; }),
      refreshes.end());
}

void InstallMontageDocumentsRefresh(void (*refresh)())
{
  s_refreshMontages = refresh;
}

void RefreshMontageColorDialog()
{
  // On a copy: a dialog may close while it refreshes.
  auto const refreshes = ColorDialogRefreshes();
  for (auto const& r : refreshes)
    r.second();
}

void RefreshMontageDocuments()
{
  // Does nothing until a function is installed; installing null switches it off again.
  if (s_refreshMontages)
    s_refreshMontages();
}

// A style follows only if it had the theme the interface is leaving. Going from dark to light, a
// dark montage style becomes light while a Custom one stays. The announcements are sent in either
// case, each kind after its own styles are loaded, so the receivers find the new ones.
void FollowUserInterfaceTheme(int previous, int theme)
{
  if (g_montageStyleTheme == previous)
  {
    g_montageStyleTheme = theme;
    LoadMontageStyle(GetThemeStyleFile(theme, &MontageStyleFileName));
  }
  RefreshMontageDocuments();
  emit StyleSignals().SignalUpdatedMontageColors();
  if (g_waveStyleTheme == previous)
  {
    g_waveStyleTheme = theme;
    LoadWaveStyles(GetThemeStyleFile(theme, &AudioFileStyleFileName));
  }
  emit StyleSignals().SignalUpdatedWaveStyleCondition();
  emit StyleSignals().SignalUpdatedWaveStyle(EChangeStyleIndex);
}

// Sends what FollowUserInterfaceTheme sends but loads nothing: the edited styles are already in
// memory, and a load would replace them with the file's.
void AnnounceEditedTheme()
{
  RefreshMontageDocuments();
  emit StyleSignals().SignalUpdatedMontageColors();
  emit StyleSignals().SignalUpdatedWaveStyleCondition();
  emit StyleSignals().SignalUpdatedWaveStyle(EChangeStyleIndex);
}

TStyleSignals& StyleSignals()
{
  // One relay for the whole program, made on first use, so senders and receivers meet at the same
  // object.
  static TStyleSignals relay;
  return relay;
}

namespace
{
// Being static, it ties the group "Theme" to its reader and writer before main runs.
TAutoSetting s_themeSetting("Theme", &ReadThemeSetting, &WriteThemeSetting);
} // namespace
