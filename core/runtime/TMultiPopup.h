// Turns a flat list of item paths such as "Effects\Dynamics\Limiter" into a tree of sorted,
// de-duplicated menu levels and fills real menus through TAbstractMenu, whose concrete form and
// factory belong to the user interface. Item ids follow the paths' positions. One thread.
#pragma once

#include "core/runtime/CoreTypes.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/text/TString.h"
#include "core/text/TextSplitting.h"

#pragma GCC visibility push(default)

// A menu that the tree fills; the concrete class wraps a real menu.
class TAbstractMenu
{
public:
  explicit TAbstractMenu(EAutoDelete autoDelete) : m_autoDelete(autoDelete) {}
  virtual ~TAbstractMenu() {}
  virtual void AddSubMenu(TAbstractMenu* subMenu, char const* text) = 0;
  virtual void AddItem(int id, char const* text, bool checked) = 0;

protected:
  EAutoDelete m_autoDelete;
};

// One entry of a menu level: a sub-menu with its own sorted level, or an item.
class TMenuStringNode : public TListElement
{
public:
  TMenuStringNode(TString<char> const& text, bool isSubMenu, int id);
  ~TMenuStringNode() override;

  // By text ignoring case; for equal texts a sub-menu sorts before an item.
  int Compare(TObject const& other, long context) const override;

  TFlexList<TMenuStringNode> children;
  TString<char> text;
  bool isSubMenu;
  // The id of the path that created the node (unused for sub-menus).
  int id;
};

using TMenuFactory = TAbstractMenu* (*)(EAutoDelete);

class TMultiPopup
{
public:
  // Path i gets the id firstId + i; the item with checkedId is shown checked.
  TMultiPopup(TMenuFactory factory, TFlexList<LString<char>> const& paths, int firstId, int checkedId);
  TMultiPopup(TMultiPopup const&) = delete;
  TMultiPopup& operator=(TMultiPopup const&) = delete;
  virtual ~TMultiPopup();

  // Shows the menu; implemented by the user-interface side.
  virtual int Popup() = 0;

  // Fills menu (created through the factory, owning, when null) from one level; returns it.
  TAbstractMenu* Build(TAbstractMenu* menu, TFlexList<TMenuStringNode> const& level) const;
  // The text after the last backslash of the path at index, or the whole path without one.
  static TString<char> GetToken(TFlexList<LString<char>> const& paths, int index);

  TFlexList<TMenuStringNode> const& GetRoot() const { return m_root; }

protected:
  int m_checkedId;
  TFlexList<TMenuStringNode> m_root;
  TMenuFactory m_factory;
};

#pragma GCC visibility pop
