// The framework's radio groups: the radio buttons inside one widget, each standing for an int value,
// defined once with the value to select and read back as that value. Main thread only.
#pragma once

class QAbstractButton;
class QButtonGroup;
class QWidget;

// Adds the buttons of a group defined by RadioGroup::Define, each with its value.
class TRadioGroupHelper
{
public:
  TRadioGroupHelper(QButtonGroup* group, int selected) : m_group(group), m_selected(selected) {}

  // The button whose value is the selected one is checked.
  TRadioGroupHelper& Add(QAbstractButton* button, int value);

private:
  QButtonGroup* m_group;
  int m_selected;
};

namespace RadioGroup
{
// Makes the radio buttons added next, through the returned helper, one exclusive group of the widget.
TRadioGroupHelper Define(QWidget* groupWidget, int selectedValue);
// The value of the checked button, or fallback when none is checked or the widget has no group.
int GetSelectedInt(QWidget const* groupWidget, int fallback = -1);
// Checks the button of the value; a value that matches no button leaves none checked.
void SelectInt(QWidget* groupWidget, int value);
// When the checked button is disabled (or none is checked), checks the first enabled button in the
// order they were added; none when all are disabled. The value then checked, or -1.
int SelectFirstEnabled(QWidget* groupWidget);
// The widget's group (to follow idToggled and the like), or nullptr before Define.
QButtonGroup* GetGroup(QWidget const* groupWidget);
} // namespace RadioGroup
