/*
 * Turns a tool number and what lies under the mouse into a gesture object, and runs the context
 * menu of an envelope point. The caller owns the returned gesture, and null means that none
 * starts. The menu path makes the envelope active, works out the point's part, signals the
 * workspace and then offers the commands that fit this part.
 */
#include "source/montage/views/MontageEnvelopeActions.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TMenu.h"
#include "source/montage/ClipEnvelopeCommands.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TEnvelopeAction.h"
#include "source/montage/views/TEnvelopeRubberAction.h"
#include "source/montage/views/TResizeXFadeAction.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>

std::unique_ptr<TMouseAction> CreateMontageEnvelopeAction(int tool, TTrackArea* area, TClip* clip,
                                                          TClip* partner, int envelope, int point)
{
  if (!area || !clip || !area->GetMontage())
    return nullptr;
  // A crossfade region needs two clips, so this tool gives null without a partner. The other tools
  // ignore partner.
  if (tool == 20)
    return partner ? std::make_unique<TResizeXFadeAction>(area, clip, partner) : nullptr;
  if (tool == 12 || tool == 13)
  {
    // The envelope index is checked before it is used to read the point count. With 3 points, 0 to
    // 2 pass and 3 gives null.
    if (envelope < 0 || envelope >= clip->m_envelopes.Count() || point < 0 ||
        point >= clip->m_envelopes[envelope].PointCount())
      return nullptr;
    return std::make_unique<TEnvelopeAction>(area, clip, envelope, point, tool == 12);
  }
  if (tool == 15)
    return std::make_unique<TEnvelopeRubberAction>(area, clip);
  return nullptr;
}

int ShowEnvelopeMenu(TTrackArea* area, TClip* clip, int envelopeIndex, int pointIndex, bool onPoint,
                     bool computeOnly)
{
  if (!clip || envelopeIndex < 0 || envelopeIndex >= clip->m_envelopes.Count())
    return -1;
  // With computeOnly the active envelope stays as it was, so a caller can ask for the part without
  // changing the clip.
  if (!computeOnly && clip->m_activeEnvelope != envelopeIndex)
  {
    clip->m_activeEnvelope = envelopeIndex;
    if (area)
      area->GetClipRect(clip, true);
  }
  TClipEnvelope const& envelope = clip->m_envelopes[envelopeIndex];
  int const part = EnvelopePointPart(envelope, pointIndex, onPoint);
  // A negative part means there is no point, so the point's position below is read only when there
  // is one.
  if (computeOnly || part < 0 || !area)
    return part;
  TMainWorkspace* workspace = GetMainWorkspace();
  // Sent before the menu opens, and also when no menu entry is chosen afterwards.
  if (workspace)
    emit workspace->SignalEditEnvelope(clip, envelope.m_kind, envelope.m_subKind, part,
                                       frame_t(envelope.Point(pointIndex).position));
  // In these tables an empty string makes a separator and nullptr ends the list, so a new name
  // must go before nullptr or the loop never reaches it.
  static char const* const kFadeIn[] = {"ActZoomClipFadeIn",    "",
                                        "ActClipFadeInLinear",  "ActClipFadeInSinus",
                                        "ActClipFadeInSqRoot",  "ActClipFadeInSinusoid",
                                        "ActClipFadeInLog",     "ActClipFadeInExp",
                                        "ActClipFadeInExpPlus", nullptr};
  static char const* const kFadeOut[] = {"ActZoomClipFadeOut",    "",
                                         "ActClipFadeOutLinear",  "ActClipFadeOutSinus",
                                         "ActClipFadeOutSqRoot",  "ActClipFadeOutSinusoid",
                                         "ActClipFadeOutLog",     "ActClipFadeOutExp",
                                         "ActClipFadeOutExpPlus", nullptr};
  static char const* const kMiddle[] = {"ActEnvResetAll",
                                        "ActEnvDeleteSelPoints",
                                        "ActEnvDeselectAllPoints",
                                        "",
                                        "",
                                        "ActEnvSustain0",
                                        "ActEnvResetSelectedPoints",
                                        "",
                                        "",
                                        nullptr};
  // Any part other than 0 and 1 takes the middle table. The caption below makes the same split, so
  // the two must change together.
  char const* const* names = part == 0 ? kFadeIn : part == 1 ? kFadeOut : kMiddle;
  QString const caption = QCoreApplication::translate("AudioMontage", part == 0   ? "Fade In"
                                                                      : part == 1 ? "Fade Out"
                                                                                  : "Envelope");
  TMenu menu(QString(), area);
  TCaptionStyle::Setup(&menu, TCaptionStyle::kHorizontal, caption, 7);
  TActionRegistry* registry = workspace ? &workspace->GetActionRegistry() : nullptr;
  // Separators aren't counted, so a menu without a single command never opens. That is also the
  // case without a workspace, as no registry is there to find actions.
  int actions = 0;
  for (int k = 0; names[k]; ++k)
  {
    if (*names[k] == '\0')
    {
      menu.AddSeparator();
      continue;
    }
    if (QAction* action = registry ? registry->GetAction(QByteArray(names[k])) : nullptr)
    {
      menu.AddAction(action);
      ++actions;
    }
  }
  // The chosen action is triggered only after RunMenu has returned; null means there is nothing to
  // trigger.
  if (actions > 0)
    if (QAction* chosen = area->RunMenu(menu))
      chosen->trigger();
  return part;
}
