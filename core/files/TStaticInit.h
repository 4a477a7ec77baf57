// TStaticInit: a static object that runs a start function when it is constructed and a clean-up
// function when it is destroyed, so that a unit's set-up and tear-down sit side by side.
#pragma once

#include <functional>

#pragma GCC visibility push(default)

class TStaticInit
{
public:
  // Either function may be empty.
  TStaticInit(std::function<void()> const& start, std::function<void()> cleanUp);
  ~TStaticInit();
  TStaticInit(TStaticInit const&) = delete;
  TStaticInit& operator=(TStaticInit const&) = delete;

private:
  std::function<void()> m_cleanUp;
};

#pragma GCC visibility pop
