// The framework's modern style: choosing the active colour theme (its data in ModernStyleColors.h), and
// the record and icon-state flags with which the application answers
// the theme questions about particular widgets. Main thread only.
#pragma once

#include "platform/ambrel/ModernStyleColors.h"

#include <QColor>
#include <QString>

class QObject;

// Makes the theme active: the application palette takes its colours, the theme caches are cleared
// (TGuiApplication::ClearThemeCaches) and the application is told (OnModernStyleChanged) so that it
// drops what it drew for the old one.
void SetActiveTheme(ETheme theme);

// The framework's numbered text colours of the active theme, for items that carry their own: 3 for
// factory items (dimmed), every other number the theme's text colour. Item models without widgets
// reach them through TTableModel::ThemeTextColor once a theme was made active.
QColor TextColor(int index);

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
