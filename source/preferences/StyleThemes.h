// The colour themes of the audio-file styles and of the montage style: the theme numbers in use and
// their setting group "Theme", the style files (resources of the built-in themes, the user's Custom
// file, the developer's overrides, the file of versions without themes), loading and saving both
// sets, and the scored choice of an audio-file style for a view pane. Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TTaggedStream.h"
#include "source/waveeditor/TWaveStyle.h"

#include <QString>

#include <functional>
#include <vector>

class TMontageStyle;
class TTaggedInputStream;
class TTaggedOutputStream;

// Theme numbers: the user-interface themes share theirs (ETheme).
enum EStyleTheme : int
{
  EStyleThemeNone = -1,
  EStyleThemeLight = 0,
  EStyleThemeDark = 1,
  EStyleThemeBlack = 2,
  EStyleThemeCustom = 100,
  EStyleThemeVarnelo8 = 1000
};
// 0, 1, 2 and 1000 to 1002; only 0, 1, 2 and 1000 have resources.
bool IsBuiltInTheme(int theme);

// One audio-file style entry: a name, the main view's style and the overview's.
struct TDualWaveStyle
{
  bool operator==(TDualWaveStyle const& o) const
  {
    return name == o.name && main == o.main && overview == o.overview;
  }
  // Group (tag, index): "nam", then the styles in "wss" 0 and 1 (each as its own "wss" group).
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // False, unchanged, without the group.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index);

  QString name;
  TWaveStyle main;
  TWaveStyle overview;
};

// The style inside the group (tag, index), under the same tag with index 0; the stream's current group
// is the same afterwards. Reading returns false, with the style unchanged, when the group is absent.
void WriteWaveStyleInGroup(TWaveStyle const& style, TTaggedOutputStream& stream, char const* tag, int index);
bool ReadWaveStyleInGroup(TWaveStyle& style, TTaggedInputStream& stream, char const* tag, int index);

constexpr int kWaveStyleEntries = 15;

extern int g_waveStyleTheme;
extern int g_montageStyleTheme;
// The audio-file styles in use: 15 entries or more after every load (0 "Default", 1 to 14
// conditional); emptied when the settings are saved at quit.
extern std::vector<TDualWaveStyle> g_waveStyles;

// The entry (0 to 14) whose main style's condition scores highest for the pane, the lowest on a
// tie; 0 when none scores above 0. Only entries that exist take part.
int ChooseWaveStyleEntry(std::vector<TDualWaveStyle> const& styles, TStyleSubject const& pane);

// Relative names of the two style files of a theme.
QString AudioFileStyleFileName(int theme);
QString MontageStyleFileName(int theme);
using TStyleFileNameProvider = QString (*)(int theme);
// The user's file of the theme below the settings root.
TFileName UserStyleFile(int theme, TStyleFileNameProvider provider);
// The file a theme loads from: a built-in theme's resource (in developer mode its user file when
// that exists); any other number the Custom file when it exists, else the user-interface theme's.
TFileName GetThemeStyleFile(int theme, TStyleFileNameProvider provider);
// The file a stored theme number loads from at start; the number may change (a missing Custom file
// falls back to the user-interface theme; a file of a version without themes becomes Custom).
TFileName ResolveStartupStyleFile(int& theme, TStyleFileNameProvider provider);

// Replace the set in use with the file's (a missing or damaged file: defaults; 15 entries at least,
// entry 0 "Default" and 1 "Conditional #1"). Neither changes a theme number.
void LoadWaveStyles(TFileName const& file);
void LoadMontageStyle(TFileName const& file);
// In a start with a window, before the settings are read: the built-in style files of the
// user-interface theme are read on threads of their own; the load of the same file takes them.
void ReadStartupStylesAhead();
void LoadWaveStylesOfTheme(int theme);
void LoadMontageStyleOfTheme(int theme);
// Write the set in use to the user file of its theme: only while it is Custom, or in developer mode.
void SaveWaveStyles();
void SaveMontageStyle();

bool ReadWaveStyleFile(std::vector<TDualWaveStyle>& styles, TFileName const& file, char const* rootName,
                       EStreamMode mode);
bool WriteWaveStyleFile(std::vector<TDualWaveStyle> const& styles, TFileName const& file,
                        char const* rootName, EStreamMode mode);
bool ReadMontageStyleFile(TMontageStyle& style, TFileName const& file, char const* rootName,
                          EStreamMode mode);
bool WriteMontageStyleFile(TMontageStyle const& style, TFileName const& file, char const* rootName,
                           EStreamMode mode);

// The setting group "Theme": "waveStyle" and "montageStyle". The reader loads both sets; the writer
// releases them after writing.
void ReadThemeSetting(TTaggedInputStream& stream);
void WriteThemeSetting(TTaggedOutputStream& stream);
// Both sets loaded as for stored numbers of -1 unless the group was read (the settings could not be
// read at all): styles exist whenever views are open.
void EnsureStylesLoaded();

// After the user-interface theme switched from previous to theme: each set on previous follows to
// theme; then the montages are refreshed and the style signals raised (montage colours, conditions,
// styles), whichever set moved.
void FollowUserInterfaceTheme(int previous, int theme);
// After the colours of the current theme were edited: the montages are refreshed and the style
// signals raised in the same order; nothing loads.
void AnnounceEditedTheme();

// Each open colour dialog registers what drops its colour addresses when a montage style replaces
// the old one (an id for the removal); the montages install what makes them choose their clip
// colours again.
int AddMontageColorDialogRefresh(std::function<void()> refresh);
void RemoveMontageColorDialogRefresh(int id);
void InstallMontageDocumentsRefresh(void (*refresh)());
// Every live colour dialog drops its addresses into the old style and shows the new colours.
void RefreshMontageColorDialog();
// Every open montage chooses its clips' conditional colours again and is redrawn.
void RefreshMontageDocuments();
