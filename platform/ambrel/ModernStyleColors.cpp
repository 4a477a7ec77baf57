/*
 * Serves the colours of three built-in themes and the settings paths of style files. The colour
 * table is built once, at the first lookup, and only read after that. Two variables hold the
 * chosen theme, and each theme query goes through GetActiveTheme, which judges by the application
 * palette until ChooseActiveThemeData has run.
 */
#include "platform/ambrel/ModernStyleColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <initializer_list>

namespace
{
ModernStyleData MakeStyle(char const* name, std::initializer_list<QRgb> colors)
{
  ModernStyleData style;
  style.name = QString::fromLatin1(name);
  int entry = 0;
  // Values land by position, so a list must follow the order of EStyleColor and hold no more than
  // EStyleColorCount (23) values: the eleventh of "Dark", 0xdcdcdc, becomes EStyleIconInk.
  for (QRgb const rgb : colors)
    style.colors[entry++] = QColor::fromRgb(rgb);
  return style;
}

ModernStyleData const* Styles()
{
  // Window, window text, base, text, button, button text, highlight, highlighted text, bright text,
  // dark, icon ink, tab bar, accent, file tab text, background, active text, active background, ruler
  // background, ruler text, range, range edge, clip-binding mark, document area.
  static ModernStyleData const styles[] = {
      MakeStyle("Dark", {0x2f3237, 0xdcdee2, 0x25282c, 0xdcdee2, 0x3a3e44, 0xdcdee2, 0x2f7fd0, 0xffffff,
                         0xffffff, 0x1c1e21, 0xdcdcdc, 0x26292d, 0x58a6f0, 0xb8bcc2, 0x34383e, 0xffffff,
                         0x2f7fd0, 0x3a3e44, 0xc8ccd2, 0x3d6fa8, 0x7fb2ea, 0xffb347, 0x202327}),
      MakeStyle("Black", {0x161718, 0xe6e6e6, 0x0c0c0d, 0xe6e6e6, 0x232426, 0xe6e6e6, 0x2f7fd0, 0xffffff,
                          0xffffff, 0x060606, 0xebebeb, 0x0e0f10, 0x58a6f0, 0xb0b0b0, 0x1e1f21, 0xffffff,
                          0x2f7fd0, 0x232426, 0xc0c0c0, 0x3d6fa8, 0x7fb2ea, 0xffb347, 0x0a0a0b}),
      MakeStyle("Light", {0xeceef1, 0x1e2228, 0xffffff, 0x1e2228, 0xe1e4e8, 0x1e2228, 0x2f7fd0, 0xffffff,
                          0x000000, 0xa9afb8, 0x282828, 0xd7dbe0, 0x1f5fa8, 0x3c424a, 0xe1e4e8, 0x101418,
                          0xffffff, 0xd2d6dc, 0x1e2228, 0x9cc3ee, 0x1f5fa8, 0xb85c00, 0xc4c9d0}),
  };
  return styles;
}

bool s_themeChosen = false;
ETheme s_theme = EThemeDark;

ETheme ThemeOfPalette()
{
  // A plain QCoreApplication, or none at all, fails the cast, and then no palette is asked.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return EThemeDark;
  // Lightness runs from 0 to 255: a window of 0xeceef1 has about 238 and gives Light, 0x2f3237 has
  // about 51 and gives Dark. Black is never guessed, only chosen.
  return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128 ? EThemeLight : EThemeDark;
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
  // The table's order is not the enum's: EThemeLight is 0 but sits at index 2. A number outside
  // the enum gets Dark.
  int const index = theme == EThemeBlack ? 1 : (theme == EThemeLight ? 2 : 0);
  return Styles()[index];
}

ModernStyleData const& GetModernStyleData()
{
  return GetModernStyleData(GetActiveTheme());
}

int ThemeExt()
{
  return GetActiveTheme();
}

QString StylePresetRelativeFileName(QString const& fileName, int theme)
{
  char const* folder = nullptr;
  switch (theme)
  {
  case EThemeLight:
    folder = "Light";
    break;
  case EThemeDark:
    folder = "Dark";
    break;
  case EThemeBlack:
    folder = "Black";
    break;
  case 1000:
    folder = "Varnelo8";
    break;
  case 1001:
    folder = "Varnelo8b";
    break;
  case 1002:
    folder = "Varnelo8c";
    break;
  case -1:
    return QStringLiteral("Preferences/") + fileName;
  default:
    folder = "Custom";
    break;
  }
  return QStringLiteral("Preferences/Style/%1/%2").arg(QLatin1String(folder), fileName);
}

void ChooseActiveThemeData(ETheme theme)
{
  s_theme = theme;
  s_themeChosen = true;
}
