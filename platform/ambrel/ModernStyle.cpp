#include "platform/ambrel/ModernStyle.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TGuiApplication.h"

#include <QApplication>
#include <QPalette>

namespace
{
ModernStyleData MakeStyle(char const* name, std::initializer_list<QRgb> colors)
{
  ModernStyleData style;
  style.name = QString::fromLatin1(name);
  int entry = 0;
  for (QRgb const rgb : colors)
    style.colors[entry++] = QColor::fromRgb(rgb);
  return style;
}

ModernStyleData const* Styles()
{
  // Window, window text, base, text, button, button text, highlight, highlighted text, bright text,
  // dark, icon ink, tab bar, accent, file tab text, background, active text, active background.
  static ModernStyleData const styles[] = {
      MakeStyle("Dark",
                {0x2f3237, 0xdcdee2, 0x25282c, 0xdcdee2, 0x3a3e44, 0xdcdee2, 0x2f7fd0, 0xffffff, 0xffffff,
                 0x1c1e21, 0xdcdcdc, 0x26292d, 0x58a6f0, 0xb8bcc2, 0x34383e, 0xffffff, 0x2f7fd0}),
      MakeStyle("Black",
                {0x161718, 0xe6e6e6, 0x0c0c0d, 0xe6e6e6, 0x232426, 0xe6e6e6, 0x2f7fd0, 0xffffff, 0xffffff,
                 0x060606, 0xebebeb, 0x0e0f10, 0x58a6f0, 0xb0b0b0, 0x1e1f21, 0xffffff, 0x2f7fd0}),
      MakeStyle("Light",
                {0xeceef1, 0x1e2228, 0xffffff, 0x1e2228, 0xe1e4e8, 0x1e2228, 0x2f7fd0, 0xffffff, 0x000000,
                 0xa9afb8, 0x282828, 0xd7dbe0, 0x1f5fa8, 0x3c424a, 0xe1e4e8, 0x101418, 0xffffff}),
  };
  return styles;
}

bool s_themeChosen = false;
ETheme s_theme = EThemeDark;

ETheme ThemeOfPalette()
{
  if (!qApp)
    return EThemeDark;
  return QApplication::palette().color(QPalette::Window).lightness() >= 128 ? EThemeLight : EThemeDark;
}

QPalette PaletteOf(ModernStyleData const& style)
{
  QPalette palette;
  palette.setColor(QPalette::Window, style.Color(EStyleWindow));
  palette.setColor(QPalette::WindowText, style.Color(EStyleWindowText));
  palette.setColor(QPalette::Base, style.Color(EStyleBase));
  palette.setColor(QPalette::AlternateBase, style.Color(EStyleWindow));
  palette.setColor(QPalette::Text, style.Color(EStyleText));
  palette.setColor(QPalette::Button, style.Color(EStyleButton));
  palette.setColor(QPalette::ButtonText, style.Color(EStyleButtonText));
  palette.setColor(QPalette::Highlight, style.Color(EStyleHighlight));
  palette.setColor(QPalette::HighlightedText, style.Color(EStyleHighlightedText));
  palette.setColor(QPalette::BrightText, style.Color(EStyleBrightText));
  palette.setColor(QPalette::Dark, style.Color(EStyleDark));
  palette.setColor(QPalette::ToolTipBase, style.Color(EStyleBase));
  palette.setColor(QPalette::ToolTipText, style.Color(EStyleText));
  QColor disabled = style.Color(EStyleText);
  disabled.setAlpha(110);
  palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
  return palette;
}
} // namespace

ETheme GetActiveTheme()
{
  return s_themeChosen ? s_theme : ThemeOfPalette();
}

bool DarkThemeExt()
{
  return GetActiveTheme() == EThemeDark;
}

bool BlackThemeExt()
{
  return GetActiveTheme() == EThemeBlack;
}

bool LightThemeExt()
{
  return GetActiveTheme() == EThemeLight;
}

ModernStyleData const& GetModernStyleData(ETheme theme)
{
  int const index = theme == EThemeBlack ? 1 : (theme == EThemeLight ? 2 : 0);
  return Styles()[index];
}

ModernStyleData const& GetModernStyleData()
{
  return GetModernStyleData(GetActiveTheme());
}

void SetActiveTheme(ETheme theme)
{
  s_theme = theme;
  s_themeChosen = true;
  if (qApp)
    QApplication::setPalette(PaletteOf(GetModernStyleData(theme)));
  TAmbrelImage::ResetBackgroundPixmaps();
  if (g_guiApp)
    g_guiApp->OnModernStyleChanged();
}

TThemeAwareColors DefaultThemeAwareColors(QObject const*)
{
  QPalette const palette = QApplication::palette();
  return {GetModernStyleData().name, palette.color(QPalette::ButtonText), palette.color(QPalette::Highlight),
          palette.color(QPalette::BrightText), palette.color(QPalette::HighlightedText)};
}

TThemeAwareColors DefaultThemeAwareDualColors(QObject const*)
{
  QPalette const palette = QApplication::palette();
  return {GetModernStyleData().name, palette.color(QPalette::WindowText), palette.color(QPalette::Window),
          palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)};
}
