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
  // What an entry does when chosen: its text goes into the field, or it names a slot ("_Name" or
  // "_Name(true)") that the hint menu runs on its action target.
  enum EActionKind : int
  {
    EActionInsertText = 3,
    EActionRunSlot = 4
  };

  THintSubMenu() = default;
  THintSubMenu(QString const& title_, QStringList const& entries_) : title(title_), entries(entries_) {}

  QString title;
  QStringList entries;
  // Parallel to entries; a missing or empty label shows the entry itself.
  QStringList labels;
  QIcon icon;
  // Application actions (TGuiApplication::GetApplicationAction) after the entries.
  QByteArrayList commands;
  int actionKind = EActionInsertText;
  // Parallel to entries: the entries' status tips.
  QStringList hints;
};
