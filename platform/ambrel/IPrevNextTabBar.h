// IPrevNextTabBar: what the main window's next and previous tab commands need of a tab bar that is
// not a tab group's own (a tool window's tab row): the count, the current and the previous index, and
// a way to make a tab current. Main thread only.
#pragma once

class IPrevNextTabBar
{
public:
  virtual ~IPrevNextTabBar() = default;

  virtual int PrevNextCount() const = 0;
  virtual int PrevNextCurrentIndex() const = 0;
  // The index that was current before the last change; -1 before any change.
  virtual int PrevNextPreviousIndex() const = 0;
  virtual void PrevNextSetCurrentIndex(int index) = 0;
};
