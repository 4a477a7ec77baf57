/*
 * Maps the region-bounding marker types to icons, so that a region's start and end share one.
 */
#include "source/markers/MarkerTypeIconIndex.h"

int MarkerTypeIconIndex(int markerType)
{
  switch (markerType)
  {
  case 2:
  case 3:
  case 4:
    return 2;
  case 6:
  case 7:
    return 1;
  case 8:
  case 9:
    return 3;
  case 11:
  case 12:
    return 0;
  case 13:
  case 14:
    return 4;
  case 15:
  case 16:
    return 5;
  default:
    return -1;
  }
}
