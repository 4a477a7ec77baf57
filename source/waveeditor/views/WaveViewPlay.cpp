/*
 * Builds the key that identifies what the view would play, either a range or a position, and
 * starts playback unless the hint merely queries for that key.
 */
#include "source/documents/TAudioObject.h"
#include "source/transport/Playback.h"
#include "source/transport/ui/PlayActions.h"
#include "source/waveeditor/views/TWaveView.h"

QString TWaveView::_Play(QString hint, EPlayRangeOptions options)
{
  TAudioObject* document = GetAudioObject();
  if (!document || !document->IsPlayable())
    return QString();
  // An end of -1 means no range: it stays unless the selection option yields a non-empty one, and
  // then leads to a position key.
  std::pair<frame_t, frame_t> range{document->GetCurrentPosition(), -1};
  if (options & EPlayRangeSelection)
  {
    std::pair<frame_t, frame_t> const around =
        TAudioObject::GetPlayRangeAroundCursor(*document, int(options));
    if (around.first <= around.second)
      range = around;
  }
  QString const key = range.second >= 0
                          ? MakePlayRangeKey(document, {range.first, range.second}, int(options))
                          : MakePlayPositionKey(document, range.first, int(options));
  if (hint != ks_playbackQueryHint)
    GlobalStartPlayback(document, this, options);
  return key;
}
