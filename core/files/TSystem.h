// Holder of system queries for the core library; static members only, safe on any thread.
#pragma once

#pragma GCC visibility push(default)

class TSystem
{
public:
  TSystem() = delete;

  // Displays are taken as true colour: the largest int.
  static int GetNumColors();
};

#pragma GCC visibility pop
