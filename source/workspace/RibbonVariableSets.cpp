/*
 * Gives the ribbon a callback that builds a new variable set on each call. The active audio object
 * is looked up at that moment, and null takes its place when no active document is asked for.
 */
#include "source/workspace/RibbonVariableSets.h"

#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

void RegisterRibbonVariableSets()
{
  TRibbonControl::SetVariableSetFactory(
      [](bool activeDocument) -> ShAbstractContextData
      {
        return std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(),
                                                        activeDocument ? GetActiveAudioObject() : nullptr,
                                                        nullptr, TFileName::null);
      });
}
