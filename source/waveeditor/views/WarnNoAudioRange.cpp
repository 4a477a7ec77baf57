/*
 * Puts up one translated notice that closes by itself after two seconds.
 */
#include "source/waveeditor/views/WarnNoAudioRange.h"

#include "platform/ambrel/MessageBoxes.h"

#include <QCoreApplication>

void WarnNoAudioRange()
{
  AutoCloseMessage_Info(QCoreApplication::translate("Audio", "Please select an audio range."), 2000);
}
