/*
 * Turns the tree of splitters and tab groups into tagged bytes and back. Writing and reading
 * recurse node by node, a child in its own numbered "nod" group, so both sides must agree on tags
 * and order of choice: "spl" decides which other entries a node has. Reading checks sizes as it
 * goes and gives up on the whole tree at the first bad node. The byte-level functions turn
 * exceptions into empty bytes or false, so callers need no handler.
 */
#include "platform/ambrel/TDockSpaceLayout.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <exception>

namespace
{
void WriteNode(TTaggedOutputStream& stream, TDockSpaceLayout::TNode const& node)
{
  stream.SetValue(node.splitter, "spl");
  if (node.splitter)
  {
    stream.SetValue(node.orientation, "ori");
    // The reader loops up to this count, so it has to match the number of "nod" groups that
    // follow.
    stream.SetValue(int(node.children.size()), "cnt");
    for (int i = 0; i < node.children.size(); ++i)
    {
      TTaggedOutputStream::TScopedGroup const group(stream, "nod", i);
      WriteNode(stream, node.children.at(i));
    }
    return;
  }
  stream.SetBinary(node.id.constData(), node.id.size(), "id");
  stream.SetValue(node.affinity, "aff");
  stream.SetBinary(node.options.constData(), node.options.size(), "opt");
  stream.SetValue(int(node.tabs.size()), "tbc");
  for (int i = 0; i < node.tabs.size(); ++i)
    stream.SetValue(node.tabs.at(i), "tab", i);
  stream.SetValue(node.current, "cur");
}

// On false the node may be half filled, so callers read into a temporary and drop it.
bool ReadNode(TTaggedInputStream& stream, TDockSpaceLayout::TNode& node, int depth)
{
  // The root has depth 0, so 13 levels pass and a node at depth 13 is refused before anything of
  // it is read.
  if (depth > TDockSpaceLayout::kMaxDepth)
    return false;
  node = TDockSpaceLayout::TNode();
  node.splitter = stream.GetValue(false, "spl");
  if (node.splitter)
  {
    int const orientation = stream.GetValue(1, "ori");
    // Anything but 2 becomes 1, so the field holds a valid Qt::Orientation whatever was stored.
    node.orientation = orientation == 2 ? 2 : 1;
    int const count = stream.GetValue(0, "cnt");
    // A missing count reads as 0 and is refused here, since a splitter needs a child; a tab group
    // without "tbc" is accepted as having no tabs.
    if (count < 1 || count > TDockSpaceLayout::kMaxChildren)
      return false;
    for (int i = 0; i < count; ++i)
    {
      TTaggedInputStream::TScopedGroup const group(stream, "nod", i);
      TDockSpaceLayout::TNode child;
      if (!group.Exists() || !ReadNode(stream, child, depth + 1))
        return false;
      node.children.append(child);
    }
    return true;
  }
  node.id = stream.GetBinary(QByteArray(), "id");
  if (node.id.isEmpty() || node.id.size() > 64)
    return false;
  node.affinity = stream.GetValue(-1, "aff");
  node.options = stream.GetBinary(QByteArray(), "opt");
  if (node.options.size() > 4096)
    return false;
  int const tabs = stream.GetValue(0, "tbc");
  if (tabs < 0 || tabs > TDockSpaceLayout::kMaxTabs)
    return false;
  for (int i = 0; i < tabs; ++i)
  {
    QUuid const key = stream.GetValue(QUuid(), "tab", i);
    if (!key.isNull())
      node.tabs.append(key);
  }
  node.current = stream.GetValue(-1, "cur");
  // Checked against the tabs kept, not those stored: with three stored, the last one null and
  // current 2, two remain and current becomes 0. Without tabs it becomes -1.
  if (node.current < -1 || node.current >= node.tabs.size())
    node.current = node.tabs.isEmpty() ? -1 : 0;
  return true;
}

// The pointers lead into the tree itself, so they hold only while the layout exists and its nodes
// stay unchanged.
void CollectGroups(TDockSpaceLayout::TNode const& node, QList<TDockSpaceLayout::TNode const*>& groups)
{
  if (!node.splitter)
  {
    if (!node.id.isEmpty())
      groups.append(&node);
    return;
  }
  for (TDockSpaceLayout::TNode const& child : node.children)
    CollectGroups(child, groups);
}
} // namespace

bool TDockSpaceLayout::TNode::operator==(TNode const& o) const
{
  // A tab group's orientation is not written, so comparing it would make a group differ from its
  // own stored copy.
  return splitter == o.splitter && (!splitter || orientation == o.orientation) && children == o.children &&
         id == o.id && affinity == o.affinity && options == o.options && tabs == o.tabs &&
         current == o.current;
}

QList<TDockSpaceLayout::TNode const*> TDockSpaceLayout::TabGroups() const
{
  QList<TNode const*> groups;
  CollectGroups(root, groups);
  return groups;
}

void TDockSpaceLayout::WriteState(TTaggedOutputStream& stream, char const* tag) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag);
  WriteNode(stream, root);
}

bool TDockSpaceLayout::RestoreState(TTaggedInputStream& stream, char const* tag)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag);
  // Read aside first, so a failed read leaves the present layout as it was.
  TNode read;
  if (!group.Exists() || !ReadNode(stream, read, 0))
    return false;
  root = read;
  return true;
}

QByteArray TDockSpaceLayout::ToBytes() const
{
  try
  {
    TTaggedOutputStream out(ETaggedMode, "Center", EAutoDeleteItems);
    WriteState(out, "sta");
    return out.GetAsByteArray();
  }
  catch (...)
  {
    return QByteArray();
  }
}

bool TDockSpaceLayout::FromBytes(QByteArray const& bytes)
{
  root = TNode();
  if (bytes.isEmpty())
    return false;
  try
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    if (!in.IsValid() || !RestoreState(in, "sta"))
    {
      root = TNode();
      return false;
    }
    return true;
  }
  catch (...)
  {
    root = TNode();
    return false;
  }
}

QByteArray WriteFileTabGroupOptions(int value)
{
  try
  {
    // The inner block closes the "sta" group before the bytes are fetched.
    TTaggedOutputStream out(ETaggedMode, "FileTabGroupOptions", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const group(out, "sta");
      out.SetValue(value, "val");
    }
    return out.GetAsByteArray();
  }
  catch (...)
  {
    return QByteArray();
  }
}

bool ReadFileTabGroupOptions(QByteArray const& bytes, int& value)
{
  if (bytes.isEmpty())
    return false;
  try
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TTaggedInputStream::TScopedGroup const group(in, "sta");
    if (!in.IsValid() || !group.Exists())
      return false;
    value = in.GetValue(value, "val");
    return true;
  }
  catch (...)
  {
    return false;
  }
}
