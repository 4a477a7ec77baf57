/*
 * Makes the two placements that need a private flag: valid without a file group, or allowed to
 * create one.
 */
#include "platform/ambrel/TFilePlacement.h"

TFilePlacement TFilePlacement::DefaultValid()
{
  TFilePlacement placement;
  placement.m_valid = true;
  return placement;
}

TFilePlacement TFilePlacement::SmartNewFileGroup(QUuid const& key)
{
  TFilePlacement placement(key);
  placement.m_createGroup = true;
  return placement;
}
