/*
 * Hands the translated notice and its display time to g_showAutoCloseInfo.
 */
#include "source/waveeditor/AudioRangeNotices.h"

#include "source/documents/AudioClipboard.h"

#include <QCoreApplication>

void ShowSelectAudioRangeInfo()
{
  g_showAutoCloseInfo(QCoreApplication::translate("TWave", "Please select an audio range."), 2000);
}
