/*
 * Builds and walks a tree of texts: a path is added element by element, each looked up among the
 * children of the node before it and inserted there only when absent.
 */
#include "core/text/TStringNode.h"

#include "core/files/CStringRoutines.h"

TStringNode::TStringNode() : m_children(EAutoDeleteItems), m_parent(nullptr), m_value(-1), m_branch(true) {}

TStringNode::TStringNode(TString<char16_t> const& text, bool branch, int value, TStringNode* parent)
    : m_children(EAutoDeleteItems), m_parent(parent), m_text(text), m_value(value), m_branch(branch)
{
}

TStringNode::~TStringNode() = default;

int TStringNode::Compare(TObject const& other, long) const
{
  // The cast is unchecked, so the other object must be a TStringNode.
  TStringNode const& node = static_cast<TStringNode const&>(other);
  if (m_branch != node.m_branch)
    return m_branch ? -1 : 1;
  return Stricmp(m_text.c_str(), node.m_text.c_str());
}

TStringNode* TStringNode::FindNode(char16_t const* text, bool branch) const
{
  // The kind is part of the match, so a branch and a leaf of the same text can stand side by side.
  for (TStringNode* child : m_children)
    if (child->m_branch == branch && Stricmp(child->m_text.c_str(), text) == 0)
      return child;
  return nullptr;
}

void TStringNode::AddBranch(TVector<TString<char16_t>> const& path, int first, int value)
{
  TStringNode* current = this;
  int const last = path.GetCount() - 1;
  for (int i = first < 0 ? 0 : first; i <= last; ++i)
  {
    // {"File", "Open"} with value 7 gives the branch File and below it the leaf Open carrying 7; a
    // leaf that already exists keeps its old value.
    bool const leaf = value >= 0 && i == last;
    TStringNode* child = current->FindNode(path[i].c_str(), !leaf);
    if (!child)
      child =
          current->m_children.InsertInSortedList(new TStringNode(path[i], !leaf, leaf ? value : -1, current));
    current = child;
  }
}

bool TStringNode::ForEach(bool (*fn)(TStringNode&, void*), bool recursive, void* context)
{
  // Without recursion the result is fn's own answer for this node.
  bool const result = fn(*this, context);
  if (!result || !recursive)
    return result;
  for (TStringNode* child : m_children)
    if (!child->ForEach(fn, true, context))
      return false;
  return true;
}
