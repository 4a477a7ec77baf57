// The theme selector that the style dialogs embed: a combo of the themes (item data the theme
// number) and a button whose menu resets the set in use from a factory theme. Main thread.
#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QToolButton;

// Appends "Black Theme" 2, "Dark Theme" 1, "Light Theme" 0, "Varnelo 8 Theme" 1000 and "Custom" 100
// (the combo is not cleared) and gives the button the menu "Reset From Factory Theme" with the four
// built-in themes; each calls onReset with its number and text.
void FillThemeSelector(QComboBox* combo, QToolButton* resetButton,
                       std::function<void(int, QString const&)> onReset);
