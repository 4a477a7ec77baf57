// The framework's modern style: the active colour theme ("Dark", "Black" or "Light") with the colour
// entries of its style data, and the record and icon-state flags with which the application answers
// the theme questions about particular widgets. Main thread only.
#pragma once

#include <QColor>
#include <QString>

class QObject;

enum ETheme : int
{
  EThemeDark = 0,
  EThemeBlack = 1,
  EThemeLight = 2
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
ModernStyleData const& GetModernStyleData();
ModernStyleData const& GetModernStyleData(ETheme theme);
// Makes the theme active: the application palette takes its colours, and the application is told
// (OnModernStyleChanged) so that it drops what it drew for the old one.
void SetActiveTheme(ETheme theme);

// Which states of an object's icons the framework draws theme-aware, as bits.
enum EIconState : int
{
  EIconStateNormal = 0x2,
  EIconStateActive = 0x4,
  EIconStateOn = 0x8,
  EIconStateSelected = 0x10
};

// Colours with which the framework draws an object's theme-aware icons: the key of the set (the
// theme's name) and the colours for the normal, active, on and selected states in that order; for
// two-coloured icons, foreground and background of the normal state, then of the selected one.
struct TThemeAwareColors
{
  QString name;
  QColor first;
  QColor second;
  QColor third;
  QColor fourth;
};

// The framework's answers, from the application palette.
TThemeAwareColors DefaultThemeAwareColors(QObject const* object);
TThemeAwareColors DefaultThemeAwareDualColors(QObject const* object);
