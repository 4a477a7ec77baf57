/*
 * Builds both the combo and the reset menu from one table of built-in themes, so they list the
 * same themes in the same order. "Custom" is added to the combo alone, so it can be selected but
 * never reset from. Choosing a menu entry only runs the caller's callback; nothing here changes a
 * theme.
 */
#include "source/preferences/ui/ThemeSelector.h"

#include "platform/ambrel/ObjectProperties.h"
#include "platform/ambrel/TMenu.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QToolButton>

namespace
{
struct TThemeEntry
{
  char const* text;
  int theme;
};

// The number is stored as item data and differs from the row: row 0 carries 2, row 3 carries 1000.
// QT_TRANSLATE_NOOP merely marks the text; UiText translates it when the selector is filled.
TThemeEntry const kBuiltIn[] = {{QT_TRANSLATE_NOOP("UI", "Black Theme"), 2},
                                {QT_TRANSLATE_NOOP("UI", "Dark Theme"), 1},
                                {QT_TRANSLATE_NOOP("UI", "Light Theme"), 0},
                                {QT_TRANSLATE_NOOP("UI", "Varnelo 8 Theme"), 1000}};

QString UiText(char const* text)
{
  return QCoreApplication::translate("UI", text);
}

void AddThemeResetAction(TMenu* menu, int theme, QString const& text,
                         std::function<void(int, QString const&)> const& onReset)
{
  QAction* action = menu->AddAction(text);
  // The lambda holds its own copy of onReset, because the reference ends with FillThemeSelector
  // while the menu lives on. With menu as context, the connection goes when the menu does.
  QObject::connect(action, &QAction::triggered, menu, [onReset, theme, text] { onReset(theme, text); });
}
} // namespace

void FillThemeSelector(QComboBox* combo, QToolButton* resetButton,
                       std::function<void(int, QString const&)> onReset)
{
  for (TThemeEntry const& e : kBuiltIn)
    combo->addItem(QIcon(), UiText(e.text), e.theme);
  combo->addItem(QIcon(), UiText(QT_TRANSLATE_NOOP("UI", "Custom")), 100);

  auto* menu = new TMenu(1, resetButton);
  menu->AddSection(UiText(QT_TRANSLATE_NOOP("UI", "Reset From Factory Theme")));
  resetButton->setMenu(menu);
  SetProperty(resetButton, "_ambrel_ForceNoPopupMenuArrow");
  for (TThemeEntry const& e : kBuiltIn)
    AddThemeResetAction(menu, e.theme, UiText(e.text), onReset);
}
