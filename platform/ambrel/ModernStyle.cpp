#include "platform/ambrel/ModernStyle.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TTableModel.h"
#include "platform/ambrel/ThemeFunctions.h"

#include <QApplication>
#include <QPalette>

namespace
{
// Opaque, so that text drawn twice (or over a picture) keeps its shade.
QColor Mixed(QColor const& text, QColor const& background, double textShare)
{
  return QColor::fromRgbF(text.redF() * textShare + background.redF() * (1 - textShare),
                          text.greenF() * textShare + background.greenF() * (1 - textShare),
                          text.blueF() * textShare + background.blueF() * (1 - textShare));
}

QPalette PaletteOf(ModernStyleData const& style)
{
  QPalette palette;
  QColor const window = style.Color(EStyleWindow);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, style.Color(EStyleWindowText));
  palette.setColor(QPalette::Base, style.Color(EStyleBase));
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, style.Color(EStyleText));
  palette.setColor(QPalette::Button, style.Color(EStyleButton));
  palette.setColor(QPalette::ButtonText, style.Color(EStyleButtonText));
  palette.setColor(QPalette::Highlight, style.Color(EStyleHighlight));
  palette.setColor(QPalette::HighlightedText, style.Color(EStyleHighlightedText));
  palette.setColor(QPalette::BrightText, style.Color(EStyleBrightText));
  palette.setColor(QPalette::Dark, style.Color(EStyleDark));
  palette.setColor(QPalette::ToolTipBase, style.Color(EStyleBase));
  palette.setColor(QPalette::ToolTipText, style.Color(EStyleText));
  // The bevels' light edge belongs to the theme; the platform's (white) would light up dark ones.
  palette.setColor(QPalette::Light, style.Color(EStyleButton).lighter(130));
  palette.setColor(QPalette::Midlight, style.Color(EStyleButton).lighter(115));
  palette.setColor(QPalette::Link, style.Color(EStyleAccent));
  palette.setColor(QPalette::LinkVisited, style.Color(EStyleAccent));
  // Disabled text is etched with the light colour below it: in the window's colour the etch
  // disappears, and the text, half-way to the background, stays dimmer than enabled text.
  palette.setColor(QPalette::Disabled, QPalette::Light, window);
  for (QPalette::ColorRole const role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, Mixed(style.Color(EStyleText), window, 0.45));
  return palette;
}
} // namespace

QColor TextColor(int index)
{
  QPalette const palette = qApp ? QApplication::palette() : PaletteOf(GetModernStyleData());
  // 3 marks factory items, shown dimmed.
  return index == 3 ? palette.color(QPalette::Disabled, QPalette::Text) : palette.color(QPalette::Text);
}

void SetActiveTheme(ETheme theme)
{
  ChooseActiveThemeData(theme);
  if (qApp)
    QApplication::setPalette(PaletteOf(GetModernStyleData(theme)));
  TTableModel::SetThemeTextColorProvider(&TextColor);
  TAmbrelImage::ResetBackgroundPixmaps();
  TGuiApplication::ClearThemeCaches();
  if (g_guiApp)
    g_guiApp->OnModernStyleChanged();
  // Windows that draw their pictures themselves redraw them in the new colours.
  RunFunctionsCalledOnUpdatedTheme();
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
