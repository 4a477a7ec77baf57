/*
 * Collapses a pane by handing its whole size to one adjacent pane.
 */
#include "platform/ambrel/TSplitter.h"

void TSplitter::Collapse(int index, int)
{
  if (index < 0 || index >= count() || !isCollapsible(index))
    return;
  QList<int> list = sizes();
  int const freed = list[index];
  list[index] = 0;
  // The next pane takes the space, or the previous one when the last collapses: 100, 200, 50 with
  // index 2 becomes 100, 250, 0.
  int const neighbour = index + 1 < list.size() ? index + 1 : index - 1;
  if (neighbour >= 0)
    list[neighbour] += freed;
  setSizes(list);
}

bool TSplitter::IsCollapsed(int index) const
{
  QList<int> const list = sizes();
  return index >= 0 && index < list.size() && list[index] == 0;
}
