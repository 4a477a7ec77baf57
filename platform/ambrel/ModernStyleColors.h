// The framework's colour themes ("Dark", "Black" or "Light") and the colour entries of their style
// data, which painters without a widget read too; the active theme. Main thread only.
#pragma once

#include <QColor>
#include <QString>

// The numbers are those of the style themes (source/preferences/StyleThemes.h).
enum ETheme : int
{
  EThemeLight = 0,
  EThemeDark = 1,
  EThemeBlack = 2
};

// Colour entries of the style data; the palette entries first, then the framework's own.
enum EStyleColor : int
{
  EStyleWindow,
  EStyleWindowText,
  EStyleBase,
  EStyleText,
  EStyleButton,
  EStyleButtonText,
  EStyleHighlight,
  EStyleHighlightedText,
  EStyleBrightText,
  EStyleDark,
  EStyleIconInk, // the key colour of colour-keyed images is drawn in this one
  EStyleTabBar,
  EStyleAccent,
  // The four file-tab colours, in this order.
  EStyleFileTabText,
  EStyleFileTabBackground,
  EStyleFileTabActiveText,
  EStyleFileTabActiveBackground,
  // The waveform views' roles: time and level ruler background and text, the overview's range box
  // and its edge, the mark before a clip-bound marker's name.
  EStyleRulerBackground,
  EStyleRulerText,
  EStyleRange,
  EStyleRangeEdge,
  EStyleClipBindingMark,
  // The backdrop of the document area around the file tab groups.
  EStyleDocumentArea,
  EStyleColorCount
};

struct ModernStyleData
{
  QString name; // "Dark", "Black", "Light": also the folder of the theme's own images
  QColor colors[EStyleColorCount];

  QColor const& Color(EStyleColor entry) const { return colors[entry]; }
};

// Until a theme is chosen, the active theme is the one that matches the application palette (Light
// on a light window colour, otherwise Dark), so that images drawn for it suit what is shown.
ETheme GetActiveTheme();
bool DarkThemeExt();
bool BlackThemeExt();
bool LightThemeExt();
// The user-interface theme as a theme number: always Light, Dark or Black.
int ThemeExt();
// Below the settings root: "Preferences/Style/<folder>/<file>" for the built-in themes 0, 1, 2 and
// 1000 to 1002 ("Light", "Dark", "Black", "Varnelo8", "Varnelo8b", "Varnelo8c"),
// "Preferences/Style/Custom/<file>" for Custom (100) and for any other number but -1, and
// "Preferences/<file>" for -1, where versions without themes kept their style file.
QString StylePresetRelativeFileName(QString const& fileName, int theme);
ModernStyleData const& GetModernStyleData();
ModernStyleData const& GetModernStyleData(ETheme theme);
// Records the theme as the active one (SetActiveTheme of ModernStyle.h also repaints the application).
void ChooseActiveThemeData(ETheme theme);
