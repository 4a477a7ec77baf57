/*
 * Shows a group's items as tool buttons in a grid and reports clicks by item index. The group is
 * the model: adding, clearing or resizing emits SignalChanged, which makes the gallery delete and
 * recreate its buttons, while a new icon or check mark emits SignalItemChanged and touches one
 * button. m_buttons runs parallel to the group's item list, hidden items included, so one index
 * serves both.
 */
#include "platform/ambrel/TRibbonGallery.h"

#include <QGridLayout>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

void TRibbonGalleryGroup::SetSize(QSize const& size)
{
  m_size = size;
  emit SignalChanged();
}

void TRibbonGalleryGroup::Clear()
{
  m_items.clear();
  emit SignalChanged();
}

void TRibbonGalleryGroup::AddItem(TGalleryItemColor const& item)
{
  m_items.append(item);
  emit SignalChanged();
}

void TRibbonGalleryGroup::SetItemIcon(int index, QIcon const& icon)
{
  if (index < 0 || index >= m_items.size())
    return;
  m_items[index].SetIcon(icon);
  emit SignalItemChanged(index);
}

void TRibbonGalleryGroup::SetItemChecked(int index, bool checked)
{
  if (index < 0 || index >= m_items.size() || m_items.at(index).IsChecked() == checked)
    return;
  m_items[index].SetChecked(checked);
  emit SignalItemChanged(index);
}

TRibbonGallery::TRibbonGallery(QWidget* parent) : QWidget(parent)
{
  setObjectName("TRibbonGallery");
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(2, 2, 2, 2);
  m_grid->setSpacing(2);
}

void TRibbonGallery::SetBaseSize(QSize const& size)
{
  m_baseSize = size;
  updateGeometry();
}

void TRibbonGallery::SetGalleryGroup(TRibbonGalleryGroup* group)
{
  // Cuts the old group's connections, so it can no longer rebuild this gallery. Rebuild below also
  // runs for a null group, which clears the buttons.
  if (m_group)
    disconnect(m_group, nullptr, this, nullptr);
  m_group = group;
  if (m_group)
  {
    connect(m_group, &TRibbonGalleryGroup::SignalChanged, this, &TRibbonGallery::Rebuild);
    connect(m_group, &TRibbonGalleryGroup::SignalItemChanged, this, &TRibbonGallery::UpdateItem);
  }
  Rebuild();
}

void TRibbonGallery::SetAutoSizedItemsFromDesiredRowAndColumnCount(int rows, int columns)
{
  // Both stay at least 1, because Rebuild divides by m_columns.
  m_rows = std::max(rows, 1);
  m_columns = std::max(columns, 1);
  Rebuild();
}

QSize TRibbonGallery::sizeHint() const
{
  QSize grid = QWidget::sizeHint();
  // The extra 2 pixels a cell match the grid spacing: 5 columns and 2 rows of 32x32 items ask for
  // at least 170x68.
  if (m_group)
    grid = grid.expandedTo(
        QSize(m_columns * (m_group->GetSize().width() + 2), m_rows * (m_group->GetSize().height() + 2)));
  return m_baseSize.isValid() ? grid.expandedTo(m_baseSize) : grid;
}

void TRibbonGallery::Rebuild()
{
  qDeleteAll(m_buttons);
  m_buttons.clear();
  if (!m_group)
    return;
  QSize const size = m_group->GetSize();
  int visible = 0;
  for (int index = 0; index < m_group->Items().size(); ++index)
  {
    TGalleryItemColor const& item = m_group->Items().at(index);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("GalleryItem%1").arg(index + 1));
    if (item.IsIconItem())
    {
      button->setCheckable(true);
      button->setIconSize(QSize(item.GetIconSize(), item.GetIconSize()));
    }
    else
    {
      // The swatch is 6 pixels smaller each way than its button, 26x26 in a 32x32 item.
      QPixmap swatch(size - QSize(6, 6));
      swatch.fill(item.GetColor());
      button->setIcon(QIcon(swatch));
      button->setIconSize(swatch.size());
    }
    button->setFixedSize(size);
    button->setToolTip(item.GetText());
    button->setAutoRaise(true);
    button->setEnabled(item.IsEnabled());
    button->setVisible(item.IsVisible());
    connect(button, &QToolButton::clicked, this, [this, index] { emit SignalItemClicked(index); });
    m_buttons.append(button);
    // Must follow the append, since UpdateItem finds the button through m_buttons.
    UpdateItem(index);
    if (item.IsVisible())
    {
      // Cells count visible items only, so a hidden one leaves no gap: with 4 columns the sixth
      // visible item lands in row 1, column 1.
      m_grid->addWidget(button, visible / m_columns, visible % m_columns);
      ++visible;
    }
  }
  updateGeometry();
}

void TRibbonGallery::UpdateItem(int index)
{
  // value() yields null for an index out of range, which ends the update here.
  auto* const button = qobject_cast<QToolButton*>(m_buttons.value(index));
  if (!button || !m_group || index >= m_group->Items().size())
    return;
  TGalleryItemColor const& item = m_group->Items().at(index);
  if (!item.IsIconItem())
    return;
  button->setIcon(item.GetIcon());
  button->setChecked(item.IsChecked());
}
