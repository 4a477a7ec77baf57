// The children of one group of a tagged stream kept as they were read, to be written back
// unchanged: data that this build cannot interpret (a plug-in chain without plug-in hosting) must
// survive a save. Written in the form it was read in, the bytes come back as read (binary) or the
// same elements and texts (XML; a plain text that was in CDATA comes back plain). Across forms the
// tree is kept but values stay as stored (binary values go to XML as Base64, XML texts to binary as
// texts). Main thread only.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

#pragma GCC visibility push(default)

class TTaggedInputStream;
class TTaggedOutputStream;

class TStoredGroup
{
public:
  // Keeps the children of the current group's child group (tag, index); false, keeping nothing,
  // when the group is absent or the stream is not tagged.
  bool Read(TTaggedInputStream& stream, char const* tag, int index = 0);
  // Writes the kept children into the output's current group.
  void Write(TTaggedOutputStream& stream) const;
  void Clear() { m_children.clear(); }
  bool IsEmpty() const { return m_children.empty(); }
  bool operator==(TStoredGroup const& other) const;

private:
  struct TNode
  {
    std::string storedTag;
    // Read from XML: the index the element's name carried, which the stored tag ends in.
    int xmlIndex = 0;
    bool isGroup = false;
    // A value: its whole node as stored (header, tag, padding, data), so that it can be linked
    // again anywhere; the data start and length locate the value inside it.
    QByteArray node;
    int dataStart = 0;
    int dataLength = 0;
    std::vector<TNode> children;
    bool operator==(TNode const& other) const;
  };
  static void ReadChildren(TTaggedInputStream& stream, int group, std::vector<TNode>& out, int depth);
  static void WriteChildren(TTaggedOutputStream& stream, std::vector<TNode> const& nodes, bool xmlSourced);

  std::vector<TNode> m_children;
  bool m_xmlSourced = false;
};

#pragma GCC visibility pop
