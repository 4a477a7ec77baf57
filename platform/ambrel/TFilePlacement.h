// TFilePlacement: where the window of a document goes (its file group, the tab group of the edit area
// and the tab position). A default placement is invalid; DefaultValid gives the framework's default
// place. A plain value.
#pragma once

#include <QByteArray>
#include <QUuid>

class TFilePlacement
{
public:
  // The tab position that asks for no tab at all.
  static constexpr int kNoTab = -99;

  TFilePlacement() = default;
  // A file group and the default tab position.
  explicit TFilePlacement(QUuid const& fileGroup) : m_valid(true), m_fileGroupKey(fileGroup) {}

  // The framework's default place: valid for a view and for a file group.
  static TFilePlacement DefaultValid();
  // The file group of the key, made (empty) when the project has none of that key.
  static TFilePlacement SmartNewFileGroup(QUuid const& key);
  bool CreatesFileGroup() const { return m_createGroup; }

  bool IsValidForView() const { return m_valid; }
  bool IsValidForFileGroup() const { return m_valid; }

  // -1: the file group chosen by the framework.
  int GetFileGroup() const { return m_fileGroup; }
  // The file group's key; null for the document's own group (the active one for a new document).
  QUuid const& GetFileGroupKey() const { return m_fileGroupKey; }
  void SetFileGroup(QUuid const& key)
  {
    m_fileGroupKey = key;
    m_valid = true;
  }
  // The tab group's identifier; empty for the first tab group of the file group.
  QByteArray const& GetTabGroupId() const { return m_tabGroupId; }
  void SetTabGroupId(QByteArray const& id) { m_tabGroupId = id; }
  // The tab index to insert at: -1 at the end, kNoTab for no tab.
  int GetTabPosition() const { return m_tabPosition; }
  void SetTabPosition(int position) { m_tabPosition = position; }

private:
  bool m_valid = false;
  bool m_createGroup = false;
  int m_fileGroup = -1;
  QUuid m_fileGroupKey;
  QByteArray m_tabGroupId;
  int m_tabPosition = -1;
};
