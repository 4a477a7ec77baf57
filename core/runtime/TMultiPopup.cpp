/*
 * Builds a sorted tree of menu entries from backslash-separated paths and copies it into real
 * menus. The constructor feeds each path to AddPath, which walks down the levels and creates the
 * nodes it does not find; Build later recurses over the finished tree, and GetToken recovers an
 * item's text from its path index.
 */
#include "core/runtime/TMultiPopup.h"

#include "core/files/CStringRoutines.h"

#include <cstring>

TMenuStringNode::TMenuStringNode(TString<char> const& text_, bool isSubMenu_, int id_)
    : children(EAutoDeleteItems), text(text_), isSubMenu(isSubMenu_), id(id_)
{
}

TMenuStringNode::~TMenuStringNode() = default;

int TMenuStringNode::Compare(TObject const& other, long) const
{
  auto const& node = static_cast<TMenuStringNode const&>(other);
  int const order = Stricmp(text.c_str(), node.text.c_str());
  // The tie-break lets a sub-menu and an item of the same name stand side by side in one level.
  if (order != 0 || isSubMenu == node.isSubMenu)
    return order;
  return isSubMenu ? -1 : 1;
}

namespace
{
void AddPath(TFlexList<TMenuStringNode>& root, char const* path, int id)
{
  TFlexList<TMenuStringNode>* level = &root;
  char const* p = path;
  while (*p == '\\')
    ++p;
  while (*p)
  {
    char const* end = std::strchr(p, '\\');
    // Text followed by a backslash is a sub-menu, even at the path's end: a path of "A" plus a
    // backslash creates a sub-menu without items, which Build leaves out.
    bool const isSubMenu = end != nullptr;
    if (!end)
      end = p + std::strlen(p);
    TString<char> const segment(p, length_t(static_cast<int32_t>(end - p)));
    p = end;
    while (*p == '\\')
      ++p;

    TMenuStringNode key(segment, isSubMenu, id);
    // A repeated path finds the existing item, which keeps its first id.
    TMenuStringNode* node = level->FindEqual(key);
    if (!node)
      node = level->InsertInSortedList(new TMenuStringNode(segment, isSubMenu, id));
    if (isSubMenu)
      level = &node->children;
  }
}
} // namespace

TMultiPopup::TMultiPopup(TMenuFactory factory, TFlexList<LString<char>> const& paths, int firstId,
                         int checkedId)
    : m_checkedId(checkedId), m_root(EAutoDeleteItems), m_factory(factory)
{
  int id = firstId;
  // The id advances for duplicates too, so id minus firstId stays a valid index for GetToken.
  for (LString<char>* path : paths)
    AddPath(m_root, path->m_string.c_str(), id++);
}

TMultiPopup::~TMultiPopup() = default;

TAbstractMenu* TMultiPopup::Build(TAbstractMenu* menu, TFlexList<TMenuStringNode> const& level) const
{
  if (!menu)
    menu = m_factory ? m_factory(EAutoDeleteItems) : nullptr;
  if (!menu)
    return nullptr;
  for (TMenuStringNode* node : level)
  {
    if (node->isSubMenu)
    {
      TAbstractMenu* subMenu = m_factory(ENoAutoDelete);
      if (subMenu && !node->children.IsEmpty())
      {
        menu->AddSubMenu(subMenu, node->text.c_str());
        Build(subMenu, node->children);
      }
      // The wrapper is needed just while its level is filled. Under ENoAutoDelete the concrete
      // class must leave the real menu alive, since the parent still shows it.
      delete subMenu;
    }
    else
      menu->AddItem(node->id, node->text.c_str(), node->id == m_checkedId);
  }
  return menu;
}

TString<char> TMultiPopup::GetToken(TFlexList<LString<char>> const& paths, int index)
{
  if (index < 0 || index >= paths.GetCount())
    return TString<char>();
  char const* path = paths[index]->m_string.c_str();
  char const* slash = std::strrchr(path, '\\');
  return TString<char>(slash ? slash + 1 : path);
}
