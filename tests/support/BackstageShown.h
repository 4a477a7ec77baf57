// What the File backstage shows, as the user sees it: whether it is up, the kind of the page in
// front (-1: a page of no kind, or none) and the folder that page's navigator has open.
#pragma once

#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "source/workspace/Backstage.h"

#include <QByteArray>

struct TBackstageShown
{
  bool shown = false;
  int kind = -1;
  QByteArray folder;

  bool operator==(TBackstageShown const& o) const
  {
    return shown == o.shown && kind == o.kind && folder == o.folder;
  }
  bool operator!=(TBackstageShown const& o) const { return !(*this == o); }
};

inline TBackstageShown BackstageShown(TVarneloBackstageView const& view)
{
  TBackstageShown shown;
  shown.shown = !view.isHidden();
  TBackstagePage* const page = view.GetCurrentPage();
  for (int kind = EBackstageNew; kind <= EBackstagePreferences; ++kind)
    if (page && view.PageOfKind(kind) == page)
      shown.kind = kind;
  TNavigatorMenu const* const navigator = page ? page->GetNavigator() : nullptr;
  shown.folder = navigator ? navigator->GetActiveFolder() : QByteArray();
  return shown;
}

// The page of the kind in front, with the folder open in its navigator when one is named.
inline bool ShowsPage(TVarneloBackstageView const& view, int kind, char const* folder = nullptr)
{
  TBackstageShown const shown = BackstageShown(view);
  return shown.shown && shown.kind == kind && (!folder || shown.folder == folder);
}
