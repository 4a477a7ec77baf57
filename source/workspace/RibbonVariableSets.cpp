#include "source/workspace/RibbonVariableSets.h"

#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/variables/TContextualVariableSet.h"

void RegisterRibbonVariableSets()
{
  // No user-variables model exists yet: the sets carry the automatic variables only.
  TRibbonControl::SetVariableSetFactory(
      [](bool activeDocument) -> ShAbstractContextData
      {
        return std::make_shared<TContextualVariableSet>(
            0, nullptr, activeDocument ? GetActiveAudioObject() : nullptr, nullptr, QString());
      });
}
