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
    m_group->addButton(button, value);
    if (value == m_selected)
      button->setChecked(true);
  }
  return *this;
}

TRadioGroupHelper RadioGroup::Define(QWidget* groupWidget, int selectedValue)
{
  if (!groupWidget)
    return TRadioGroupHelper(nullptr, selectedValue);
  auto* group = groupWidget->findChild<QButtonGroup*>(QLatin1String(kGroupName), Qt::FindDirectChildrenOnly);
  if (!group)
  {
    group = new QButtonGroup(groupWidget);
    group->setObjectName(QLatin1String(kGroupName));
    group->setExclusive(true);
  }
  return TRadioGroupHelper(group, selectedValue);
}

int RadioGroup::GetSelectedInt(QWidget const* groupWidget, int fallback)
{
  if (!groupWidget)
    return fallback;
  auto const* group =
      groupWidget->findChild<QButtonGroup*>(QLatin1String(kGroupName), Qt::FindDirectChildrenOnly);
  if (!group || !group->checkedButton())
    return fallback;
  return group->checkedId();
}

int RadioGroup::SelectFirstEnabled(QWidget* groupWidget)
{
  if (!groupWidget)
    return -1;
  auto* group = groupWidget->findChild<QButtonGroup*>(QLatin1String(kGroupName), Qt::FindDirectChildrenOnly);
  if (!group)
    return -1;
  if (QAbstractButton* checked = group->checkedButton(); checked && checked->isEnabled())
    return group->checkedId();
  for (QAbstractButton* button : group->buttons())
    if (button->isEnabled())
    {
      button->setChecked(true);
      return group->id(button);
    }
  return -1;
}
