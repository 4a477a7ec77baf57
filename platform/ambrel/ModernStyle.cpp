#include "platform/ambrel/ModernStyle.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TGuiApplication.h"

#include <QApplication>
#include <QPalette>

namespace
{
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

void SetActiveTheme(ETheme theme)
{
  ChooseActiveThemeData(theme);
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
