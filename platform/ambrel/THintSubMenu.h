// THintSubMenu: one sub-menu of a text field's hint menu: a title, an icon, the texts it inserts
// (each shown as its label when it has one) and the names of application commands listed after
// them. A plain value, so that contexts without a window can offer entries. Main thread.
#pragma once

#include <QByteArrayList>
#include <QIcon>
#include <QString>
#include <QStringList>

struct THintSubMenu
{
  THintSubMenu() = default;
  THintSubMenu(QString const& title_, QStringList const& entries_) : title(title_), entries(entries_) {}

  QString title;
  QStringList entries;
  // Parallel to entries; a missing or empty label shows the entry itself.
  QStringList labels;
  QIcon icon;
  // Application actions (TGuiApplication::GetApplicationAction) after the entries.
  QByteArrayList commands;
};
