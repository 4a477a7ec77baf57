/*
 * Keeps a widget's radio group as a QButtonGroup child with a fixed object name, so no state is
 * held outside the widget tree. Define finds or creates that child and the returned helper fills
 * it, using each button's value as its id. The other functions look the child up again by name and
 * treat a missing group as nothing selected.
 */
#include "platform/ambrel/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

namespace
{

char const* const kGroupName = "ambrel_radioGroup";

} // namespace

TRadioGroupHelper& TRadioGroupHelper::Add(QAbstractButton* button, int value)
{
  if (m_group && button)
  {
    // The value becomes the button's id. It must not be -1, which QButtonGroup takes as a request
    // to assign an id itself.
    m_group->addButton(button, value);
    // Checked only after joining the group, so that the group's exclusivity unchecks the button
    // selected before.
    if (value == m_selected)
      button->setChecked(true);
  }
  return *this;
}

TRadioGroupHelper RadioGroup::Define(QWidget* groupWidget, int selectedValue)
{
  // A helper without a group ignores every Add, so a chain of calls needs no null check.
  if (!groupWidget)
    return TRadioGroupHelper(nullptr, selectedValue);
  // Defining a widget again reuses its group. Only direct children are searched, so a group
  // belonging to a nested widget is not taken.
  auto* group = groupWidget->findChild<QButtonGroup*>(QLatin1String(kGroupName), Qt::FindDirectChildrenOnly);
  if (!group)
  {
    group = new QButtonGroup(groupWidget);
    group->setObjectName(QLatin1String(kGroupName));
    group->setExclusive(true);
  }
  return TRadioGroupHelper(group, selectedValue);
}

QButtonGroup* RadioGroup::GetGroup(QWidget const* groupWidget)
{
  return groupWidget
             ? groupWidget->findChild<QButtonGroup*>(QLatin1String(kGroupName), Qt::FindDirectChildrenOnly)
             : nullptr;
}

int RadioGroup::GetSelectedInt(QWidget const* groupWidget, int fallback)
{
  QButtonGroup const* group = GetGroup(groupWidget);
  if (!group || !group->checkedButton())
    return fallback;
  return group->checkedId();
}

void RadioGroup::SelectInt(QWidget* groupWidget, int value)
{
  QButtonGroup* group = GetGroup(groupWidget);
  if (!group)
    return;
  if (QAbstractButton* button = group->button(value))
  {
    button->setChecked(true);
    return;
  }
  // An exclusive group refuses to uncheck its last button: lift that for the moment.
  if (QAbstractButton* checked = group->checkedButton())
  {
    group->setExclusive(false);
    checked->setChecked(false);
    group->setExclusive(true);
  }
}

int RadioGroup::SelectFirstEnabled(QWidget* groupWidget)
{
  QButtonGroup* group = GetGroup(groupWidget);
  if (!group)
    return -1;
  // An enabled selection stays as it is.
  if (QAbstractButton* checked = group->checkedButton(); checked && checked->isEnabled())
    return group->checkedId();
  // isEnabled is also false under a disabled parent, so a wholly disabled widget gives -1 and
  // keeps its checked button.
  for (QAbstractButton* button : group->buttons())
    if (button->isEnabled())
    {
      button->setChecked(true);
      return group->id(button);
    }
  return -1;
}
