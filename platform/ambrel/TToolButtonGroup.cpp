/*
 * Marks the widgets of a row for the style whenever the layout is invalidated.
 */
#include "platform/ambrel/TToolButtonGroup.h"

#include <QVariant>
#include <QWidget>

TToolButtonGroup::TToolButtonGroup(QWidget* parent, bool grouped) : QHBoxLayout(parent), m_grouped(grouped)
{
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

void TToolButtonGroup::invalidate()
{
  // Items without a widget are skipped, and marked buttons are not set again, which spares them
  // repeated property change events.
  if (m_grouped)
    for (int i = 0; i < count(); ++i)
      if (QWidget* const button = itemAt(i)->widget();
          button && !button->property("_ambrel_ButtonGroup").toBool())
        button->setProperty("_ambrel_ButtonGroup", true);
  QHBoxLayout::invalidate();
}
