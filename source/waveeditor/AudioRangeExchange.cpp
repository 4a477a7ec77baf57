#include "source/waveeditor/AudioRangeExchange.h"

#include "source/audiofile/MarkerChunks.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/MontageClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

char const kAudioRangeXmlHead[] = "<vst-xml version=\"1.1\">";

namespace
{
bool s_systemClipboardExternal = false;
} // namespace

bool HoldsAudioRangeOrFiles(QMimeData const* data)
{
  if (!data)
    return false;
  if (data->hasUrls() && !data->urls().isEmpty())
    return true;
  return data->hasText() && data->text().trimmed().startsWith(QLatin1String(kAudioRangeXmlHead));
}

void RereadSystemClipboard()
{
  QClipboard* const clipboard =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
  if (!clipboard || !HoldsAudioRangeOrFiles(clipboard->mimeData()))
    return;
  s_systemClipboardExternal = true;
  FreeAudioClipboard();
  ClearMontageClipboard();
}

bool IsSystemClipboardExternal()
{
  return s_systemClipboardExternal;
}

void SetSystemClipboardExternal(bool external)
{
  s_systemClipboardExternal = external;
}

void SetAudioRangeMimeData(QMimeData& data, QString const& fileName, TMarkerRegion const& region)
{
  data.setText(QString::fromUtf8(WriteAudioRangeRecord(region, fileName)));
  data.setUrls({QUrl::fromLocalFile(fileName)});
}
