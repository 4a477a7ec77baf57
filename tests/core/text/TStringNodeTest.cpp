/*
 * Checks how TStringNode builds a tree from paths of text elements, finds nodes in it and walks
 * it. AddBranch merges paths into the tree, and Describe turns the result into one line of text,
 * so a single comparison covers structure, order and values. ForEach is run with a visitor that
 * logs the nodes and can end the walk.
 */
#include "core/text/TStringNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds the element list that AddBranch expects from plain literals.
TVector<TString<char16_t>> Path(std::vector<char16_t const*> const& elements)
{
  TVector<TString<char16_t>> path;
  for (char16_t const* e : elements)
    path.Append(TString<char16_t>(e));
  return path;
}

// "text(value)" per node, depth first, with "[" "]" around children.
std::string Describe(TStringNode const& node)
{
  std::string out(node.m_text.to_astr().c_str());
  // Values are printed for leaves alone, so a branch shows just its text.
  if (!node.m_branch)
    out += "(" + std::to_string(node.m_value) + ")";
  if (!node.m_children.IsEmpty())
  {
    out += "[";
    for (TStringNode const* child : node.m_children)
      out += Describe(*child) + " ";
    // Overwrites the blank left after the last child. This relies on there being at least one
    // child, which the condition above ensures.
    out.back() = ']';
  }
  return out;
}
} // namespace

TEST(TStringNode, AddBranchMergesPathsIgnoringCase)
{
  TStringNode root;
  EXPECT_TRUE(root.m_branch);
  EXPECT_EQ(root.m_value, -1);
  root.AddBranch(Path({u"A", u"b", u"C"}), 0, 7);
  // "a" and "B" match the existing "A" and "b", whose first spelling is kept. Just the leaf "d" is
  // new.
  root.AddBranch(Path({u"a", u"B", u"d"}), 0, 8);
  EXPECT_EQ(Describe(root), "[A[b[C(7) d(8)]]]");

  // Branches sort before leaves; a leaf and a branch of the same text are different nodes.
  root.AddBranch(Path({u"skip", u"q", u"Z"}), 1, 1);
  // The second argument is the index of the first element used, so "skip" never enters the tree.
  // With value -1 no leaf "Q" appears in the description below.
  root.AddBranch(Path({u"skip", u"Q"}), 1, -1);
  root.AddBranch(Path({u"0"}), 0, 2);
  root.AddBranch(Path({u"q"}), 0, 3);
  EXPECT_EQ(Describe(root), "[A[b[C(7) d(8)]] q[Z(1)] 0(2) q(3)]");

  TStringNode* a = root.FindNode(u"a", true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, root.m_children.GetHead());
  EXPECT_EQ(a->m_parent, &root);
  // The flag selects between branch and leaf: false finds the leaf with value 3, while true
  // further down finds the branch of the same text.
  EXPECT_EQ(root.FindNode(u"Q", false)->m_value, 3);
  EXPECT_EQ(root.FindNode(u"z", false), nullptr);
  TStringNode* q = root.FindNode(u"Q", true);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->FindNode(u"z", false)->m_value, 1);
  EXPECT_EQ(a->FindNode(u"B", true)->m_parent, a);
}

TEST(TStringNode, ForEachStopsWhenAskedTo)
{
  TStringNode root;
  root.AddBranch(Path({u"a", u"x"}), 0, 1);
  root.AddBranch(Path({u"b", u"y"}), 0, 2);
  struct TVisit
  {
    std::vector<std::string> seen;
    // No node in this tree has this text, so by default the walk runs to its end.
    std::string stopAt = "-";
  };
  auto visit = [](TStringNode& node, void* context)
  {
    TVisit& v = *static_cast<TVisit*>(context);
    v.seen.push_back(node.m_text.to_astr().c_str());
    // Returning false ends the walk. The node was logged before the comparison, so the one that
    // stops the walk is still in the list.
    return v.seen.back() != v.stopAt;
  };
  TVisit all;
  EXPECT_TRUE(root.ForEach(visit, true, &all));
  // The root comes first, with its empty text, and each branch precedes its own children.
  EXPECT_EQ(all.seen, (std::vector<std::string>{"", "a", "x", "b", "y"}));
  TVisit stopped{{}, "x"};
  EXPECT_FALSE(root.ForEach(visit, true, &stopped));
  EXPECT_EQ(stopped.seen, (std::vector<std::string>{"", "a", "x"}));
  TVisit shallow;
  EXPECT_TRUE(root.ForEach(visit, false, &shallow));
  // Without recursion the walk visits the root and none of its children.
  EXPECT_EQ(shallow.seen.size(), 1u);
}
