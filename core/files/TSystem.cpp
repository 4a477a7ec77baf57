/*
 * Answers the question about colours with one constant, asking no display.
 */
#include "core/files/TSystem.h"

#include <climits>

int TSystem::GetNumColors()
{
  static int const colors = INT_MAX;
  return colors;
}
