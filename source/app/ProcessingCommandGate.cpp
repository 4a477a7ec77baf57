#include "source/app/ProcessingCommandGate.h"

bool CanRunProcessingCommand(QObject const*, QAction const*, TDocument const*)
{
  return true;
}
