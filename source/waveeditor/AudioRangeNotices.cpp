#include "source/waveeditor/AudioRangeNotices.h"

#include "source/documents/AudioClipboard.h"

#include <QCoreApplication>

void WarnNoAudioRange()
{
  g_showAutoCloseInfo(QCoreApplication::translate("TWave", "Please select an audio range."), 2000);
}
