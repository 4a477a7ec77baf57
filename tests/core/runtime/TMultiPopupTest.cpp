/*
 * Builds menus from backslash-separated paths and compares the resulting tree as text lines. Fill
 * hands the popup a list of paths and a factory for recording menus; Build sorts and merges the
 * path parts and adds sub-menus and items, which the menus write to the vector behind g_lines.
 * g_liveMenus counts menu objects, so one that was not deleted shows once Fill has returned.
 */
#include "core/runtime/TMultiPopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records what the tree adds, as lines indented by depth.
std::vector<std::string>* g_lines = nullptr;
int g_liveMenus = 0;

class TRecordingMenu : public TAbstractMenu
{
public:
  explicit TRecordingMenu(EAutoDelete autoDelete) : TAbstractMenu(autoDelete) { ++g_liveMenus; }
  ~TRecordingMenu() override { --g_liveMenus; }
  void AddSubMenu(TAbstractMenu* subMenu, char const* text) override
  {
    g_lines->push_back(m_indent + "[" + text + "]");
    // The child gets its indent when it is attached, so a sub-menu has to be attached before it is
    // filled; otherwise its lines would stand unindented above its heading.
    static_cast<TRecordingMenu*>(subMenu)->m_indent = m_indent + "  ";
  }
  void AddItem(int id, char const* text, bool checked) override
  {
    g_lines->push_back(m_indent + text + " " + std::to_string(id) + (checked ? " *" : ""));
  }

  std::string m_indent;
};

TAbstractMenu* CreateRecordingMenu(EAutoDelete autoDelete)
{
  return new TRecordingMenu(autoDelete);
}

class TTestPopup : public TMultiPopup
{
public:
  using TMultiPopup::TMultiPopup;
  int Popup() override { return -1; }
};

std::vector<std::string> Fill(std::vector<char const*> const& paths, int firstId, int checkedId)
{
  TFlexList<LString<char>> list(EAutoDeleteItems);
  for (char const* path : paths)
    list.Append(new LString<char>(TString<char>(path)));
  TTestPopup popup(CreateRecordingMenu, list, firstId, checkedId);
  std::vector<std::string> lines;
  // Must be set before Build, as the recording menus write through it without a null check.
  g_lines = &lines;
  std::unique_ptr<TAbstractMenu> menu(popup.Build(nullptr, popup.GetRoot()));
  g_lines = nullptr;
  return lines;
}
} // namespace

TEST(TMultiPopup, BuildsSortedMergedLevels)
{
  struct Case
  {
    char const* name;
    std::vector<char const*> paths;
    int firstId, checkedId;
    std::vector<std::string> lines;
  };
  // An item's id is firstId plus its index in the list, wherever it ends up in the menu. In the
  // first case "b" would have id 10 + 3 = 13, but it merges into the earlier "B" and keeps 10. A
  // path that is left out still uses up its id: "Zap" gets 1 + 1 = 2.
  Case const cases[] = {
      {"case-insensitive merge and order",
       {"B", "a\\x", "A\\y", "b"},
       10,
       -1,
       {"[a]", "  x 11", "  y 12", "B 10"}},
      {"sub-menu before item of the same text", {"x", "x\\y"}, 0, -1, {"[x]", "  y 1", "x 0"}},
      {"runs of backslashes", {"\\\\Tools\\\\\\\\Gain", "Tools\\Gain"}, 1, -1, {"[Tools]", "  Gain 1"}},
      {"empty sub-menu is left out", {"Tools\\", "Zap"}, 1, -1, {"Zap 2"}},
      {"checked id", {"a", "b\\c", "b\\d"}, 10, 12, {"a 10", "[b]", "  c 11", "  d 12 *"}},
      {"nested levels",
       {"E\\Dyn\\Limiter", "E\\Dyn\\Comp", "E\\Eq"},
       0,
       -1,
       {"[E]", "  [Dyn]", "    Comp 1", "    Limiter 0", "  Eq 2"}},
      {"empty paths", {"", "\\\\"}, 0, -1, {}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fill(c.paths, c.firstId, c.checkedId), c.lines);
    EXPECT_EQ(g_liveMenus, 0); // every sub-menu object was deleted
  }
}

TEST(TMultiPopup, GetToken)
{
  TFlexList<LString<char>> list(EAutoDeleteItems);
  for (char const* path : {"Tools\\Gain", "Gain", "Tools\\", "\\x\\\\y"})
    list.Append(new LString<char>(TString<char>(path)));
  EXPECT_STREQ(TMultiPopup::GetToken(list, 0).c_str(), "Gain");
  EXPECT_STREQ(TMultiPopup::GetToken(list, 1).c_str(), "Gain");
  EXPECT_STREQ(TMultiPopup::GetToken(list, 2).c_str(), "");
  EXPECT_STREQ(TMultiPopup::GetToken(list, 3).c_str(), "y");
  // Index 4 lies past the four paths and gives an empty text.
  EXPECT_STREQ(TMultiPopup::GetToken(list, 4).c_str(), "");
}

TEST(TMenuStringNode, Compare)
{
  TMenuStringNode const subA(TString<char>("abc"), true, 1);
  TMenuStringNode const itemA(TString<char>("ABC"), false, 2);
  TMenuStringNode const itemB(TString<char>("abd"), false, 3);
  EXPECT_EQ(subA.Compare(itemA, 0), -1);
  EXPECT_EQ(itemA.Compare(subA, 0), 1);
  // The numbers 2 and 9 take no part: two items with the same text compare equal.
  EXPECT_EQ(itemA.Compare(TMenuStringNode(TString<char>("abc"), false, 9), 0), 0);
  EXPECT_LT(itemA.Compare(itemB, 0), 0);
  // Text decides before kind: the sub-menu goes first just when the texts match.
  EXPECT_GT(itemB.Compare(subA, 0), 0);
}
