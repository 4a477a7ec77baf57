#pragma once

#include <QLabel>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace test_support
{
// The preset name a preset box shows; empty without a box.
inline QString PresetTitle(QWidget const* box)
{
  QLabel const* const title = box ? box->findChild<QLabel*>(QStringLiteral("m_presetTitle")) : nullptr;
  return title ? title->text() : QString();
}

// Opens the box's menu, as its button does, so that it fills; then closes it again, its entries kept.
inline void OpenAndClose(QMenu* menu)
{
  menu->popup(QPoint(0, 0));
  menu->hide();
}
} // namespace test_support
