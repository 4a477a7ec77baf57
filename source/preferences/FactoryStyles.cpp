/*
 * Builds the wave and montage styles of the built-in themes from one colour table. ColorsOf finds
 * the row of a theme, and Paint spreads its colours over the channels and rulers of one
 * TWaveStyle; the two factory functions call Paint for every style of their set. Ruler text and
 * the selected edge come from the user-interface colours of the theme asked for. Nothing is kept
 * between calls, so each result is a fresh copy.
 */
#include "source/preferences/FactoryStyles.h"

#include "platform/ambrel/ModernStyleColors.h"

#include <QColor>

namespace
{
// Per theme: the left channel of entry 0, main style: background top and bottom, waveform, its
// outline, the edge; then the overview's background and the montage background.
struct TThemeColors
{
  int theme;
  QRgb backgroundTop, backgroundBottom, wave, outline, edge;
  QRgb overviewBackground, montageBackground;
};

// The colours are 0xRRGGBB with the top byte left at 0; QColor built from a QRgb ignores alpha, so
// they come out opaque.
TThemeColors const kThemes[] = {
    {EStyleThemeLight, 0xc4cace, 0xb9c0c5, 0x3c89b5, 0x004068, 0x000000, 0xd6dbde, 0xd0d4d8},
    {EStyleThemeDark, 0x3a3b3e, 0x313234, 0x1888c9, 0x5eafbd, 0x000000, 0x2a2b2d, 0x2e3033},
    {EStyleThemeBlack, 0x282828, 0x282828, 0x028bd2, 0x2e9bd6, 0x000000, 0x1a1a1a, 0x141414},
    {EStyleThemeVarnelo8, 0x676f83, 0xffffff, 0xaad2ff, 0x00003e, 0x000000, 0x565d6e, 0x4a5062},
};

TThemeColors const& ColorsOf(int theme)
{
  for (TThemeColors const& t : kThemes)
    if (t.theme == theme)
      return t;
  // An unknown theme gets row 1, the dark one. Paint then takes the ruler colours from t.theme, so
  // they are dark as well.
  return kThemes[1];
}

// The rulers' colours are the theme's own, whatever theme the program shows now.
ETheme UiThemeOf(int theme)
{
  // Varnelo8 has no user-interface theme of its own and uses the dark one.
  return theme == EStyleThemeLight ? EThemeLight : (theme == EStyleThemeBlack ? EThemeBlack : EThemeDark);
}

QColor RulerText(int theme)
{
  return GetModernStyleData(UiThemeOf(theme)).Color(EStyleRulerText);
}

// With overview set, top and bottom get the same colour, a flat background; otherwise the two
// table colours are used. For the light theme that is 0xd6dbde throughout, against 0xc4cace above
// 0xb9c0c5.
void Paint(TWaveStyle& style, TThemeColors const& t, bool overview)
{
  QColor const ruler = RulerText(t.theme);
  style.m_timeRuler.tickColor = style.m_timeRuler.textColor = ruler;
  style.m_levelRuler.tickColor = style.m_levelRuler.textColor = ruler;
  for (TWaveChannelStyle& c : style.m_channels)
  {
    c.m_backgroundTop.m_normal = QColor(overview ? t.overviewBackground : t.backgroundTop);
    c.m_backgroundBottom.m_normal = QColor(overview ? t.overviewBackground : t.backgroundBottom);
    c.m_wave.m_normal = QColor(t.wave);
    c.m_waveOutline.m_normal = QColor(t.outline);
    c.m_edge.m_normal = QColor(t.edge);
    // Not the palette's button colour of whatever the program shows now.
    c.m_edge.m_selected = GetModernStyleData(UiThemeOf(t.theme)).Color(EStyleButton);
  }
}
} // namespace

std::vector<int> FactoryThemes()
{
  return {EStyleThemeLight, EStyleThemeDark, EStyleThemeBlack, EStyleThemeVarnelo8};
}

std::vector<TDualWaveStyle> FactoryWaveStyles(int theme)
{
  TThemeColors const& t = ColorsOf(theme);
  bool const varnelo8 = theme == EStyleThemeVarnelo8;
  std::vector<TDualWaveStyle> styles(kWaveStyleEntries);
  for (int i = 0; i < kWaveStyleEntries; ++i)
  {
    TDualWaveStyle& e = styles[size_t(i)];
    // Entry 1 is "Mid/Side Editing", but "Conditional #1" for Varnelo8; from entry 2 on the number
    // in the name is the index.
    e.name = i == 0 ? QStringLiteral("Default")
                    : (i == 1 && !varnelo8 ? QStringLiteral("Mid/Side Editing")
                                           : QStringLiteral("Conditional #%1").arg(i));
    Paint(e.main, t, false);
    // Only entry 0 of the user-interface themes draws its overview like its main view.
    Paint(e.overview, t, i != 0 || varnelo8);
  }
  return styles;
}

TMontageStyle FactoryMontageStyle(int theme)
{
  TThemeColors const& t = ColorsOf(theme);
  TMontageStyle style;
  for (TWaveStyle& scheme : style.m_schemes)
    Paint(scheme, t, false);
  style.m_backgroundTop.m_normal = QColor(t.montageBackground);
  // darker(110) divides the brightness by 1.1, a slight shade towards the bottom.
  style.m_backgroundBottom.m_normal = QColor(t.montageBackground).darker(110);
  // Only this theme sets conditions here, on schemes 2 and 3; the others keep those that
  // TMontageStyle starts with.
  if (theme == EStyleThemeVarnelo8)
  {
    TWaveStyleCondition& mono = style.m_schemes[2].m_condition;
    mono.m_useChannels = true;
    mono.m_channels = 1;
    TWaveStyleCondition& compressed = style.m_schemes[3].m_condition;
    compressed.m_useExtension = true;
    compressed.m_extensionText = QStringLiteral("mp3;mp2;ogg");
    compressed.UpdateWordLists();
  }
  return style;
}
