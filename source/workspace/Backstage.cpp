#include "source/workspace/Backstage.h"

void ShowBackstagePage(int, int)
{
  // No backstage exists yet.
}
