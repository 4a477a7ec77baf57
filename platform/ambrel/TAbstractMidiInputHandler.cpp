/*
 * Supplies the default FindAssignment, which finds nothing and leaves text unchanged.
 */
#include "platform/ambrel/TAbstractMidiInputHandler.h"

bool TAbstractMidiInputHandler::FindAssignment(int, int, int, QString&)
{
  return false;
}
