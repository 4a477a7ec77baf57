// TFilePlacement: where the window of a document goes (its file group, the tab group of the edit area).
// A default placement is invalid; DefaultValid gives the framework's default place. A plain value.
#pragma once

class TFilePlacement
{
public:
  TFilePlacement() = default;

  // The framework's default place: valid for a view and for a file group.
  static TFilePlacement DefaultValid();

  bool IsValidForView() const { return m_valid; }
  bool IsValidForFileGroup() const { return m_valid; }

  // -1: the file group chosen by the framework.
  int GetFileGroup() const { return m_fileGroup; }

private:
  bool m_valid = false;
  int m_fileGroup = -1;
};
