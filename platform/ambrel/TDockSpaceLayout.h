// TDockSpaceLayout: the layout of a dock space as a plain tree of splitters and tab groups (the tab
// group's identifier, affinity, options and the file-item keys of its tabs), written to and read from
// a binary tagged stream ("Center" / "sta"). Reading builds no widget; damaged bytes read as no
// layout. Any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QUuid>

class TTaggedInputStream;
class TTaggedOutputStream;

struct TDockSpaceLayout
{
  struct TNode
  {
    bool splitter = false;
    int orientation = 1; // Qt::Orientation of a splitter
    QList<TNode> children;
    QByteArray id;
    int affinity = -1;
    QByteArray options;
    QList<QUuid> tabs;
    int current = -1;
    bool operator==(TNode const& other) const;
  };

  // Bounds of what a reader accepts, so that damaged bytes cannot make it recurse or grow far.
  static constexpr int kMaxDepth = 12;
  static constexpr int kMaxChildren = 32;
  static constexpr int kMaxTabs = 1024;

  bool IsEmpty() const { return !root.splitter && root.id.isEmpty(); }
  // The tab groups' nodes depth first.
  QList<TNode const*> TabGroups() const;

  void WriteState(TTaggedOutputStream& stream, char const* tag) const;
  bool RestoreState(TTaggedInputStream& stream, char const* tag);
  // The stream form with the root "Center" and the layout under "sta"; empty bytes when writing
  // failed. Reading answers false, with the layout empty, for bytes that hold no layout.
  QByteArray ToBytes() const;
  bool FromBytes(QByteArray const& bytes);

  TNode root;
};

// The options record of a file tab group: one int under "sta" of a "FileTabGroupOptions" stream.
QByteArray WriteFileTabGroupOptions(int value);
// False, with value unchanged, for bytes that hold no record.
bool ReadFileTabGroupOptions(QByteArray const& bytes, int& value);
