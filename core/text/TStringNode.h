// TStringNode: a node of a tree of strings (menu paths, grouped names). Each node owns its children,
// kept sorted branches first, then by text ignoring case; leaves carry a value. One thread at a time.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

class TStringNode : public TListElement
{
public:
  TStringNode();
  // The node shares the text; parent may be null (a root).
  TStringNode(TString<char16_t> const& text, bool branch, int value, TStringNode* parent);
  TStringNode(TStringNode const&) = delete;
  TStringNode& operator=(TStringNode const&) = delete;
  ~TStringNode() override;

  // Branches before leaves, then the texts ignoring case.
  int Compare(TObject const& other, long context) const override;

  // The first child of that kind whose text equals the text ignoring case, or null.
  TStringNode* FindNode(char16_t const* text, bool branch) const;
  // Adds path[first ...] below this node, reusing the nodes that exist. With value >= 0 the last
  // element is a leaf carrying it; otherwise every element is a branch.
  void AddBranch(TVector<TString<char16_t>> const& path, int first, int value);
  // fn on this node, then (recursive, and while fn says true) on every node below, depth first.
  // False as soon as one call returns false.
  bool ForEach(bool (*fn)(TStringNode&, void*), bool recursive, void* context);

  TFlexList<TStringNode> m_children;
  TStringNode* m_parent;
  TString<char16_t> m_text;
  int32_t m_value;
  bool m_branch;
};

#pragma GCC visibility pop
