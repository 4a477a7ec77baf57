#include "platform/ambrel/TFilePlacement.h"

TFilePlacement TFilePlacement::DefaultValid()
{
  TFilePlacement placement;
  placement.m_valid = true;
  return placement;
}
