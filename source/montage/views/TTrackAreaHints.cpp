// The track area's hint line: the text for the place under the mouse, its keys and mouse gestures
// drawn as 12-pixel icons, and the position, length and range texts of the running gestures.
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TPopupText.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/EffectsToolTip.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TTrackArea.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMouseEvent>

namespace
{
// Looks the text up in the "AudioMontage" context and returns it as it stands when there is no
// translation. A translation has to keep the codes in braces, because HintToHtml replaces them
// only afterwards.
QString Tr(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

struct TPlaceholder
{
  // One letter between two braces; PlaceholderTag cuts out the middle character as its fallback
  // text.
  char const* placeholder;
  char const* pixmap;
  // Decides the vertical alignment of the picture and nothing else.
  bool key;
  // Drawn in the key colour, to be shown in the theme's button-text colour.
  bool tinted = true;
};

TPlaceholder const kPlaceholders[] = {
    {"{C}", "ctrl 12", true},
    {"{S}", "shift 12", true},
    {"{A}", "alt 12", true},
    {"{M}", "click_right 12", false},
    {"{1}", "click_left 12", false},
    {"{2}", "click_double 12", false},
    {"{H}", "drag_horizontal 12", false},
    {"{V}", "drag_vertical 12", false},
    {"{G}", "drag 12", false},
    {"{X}", "drag_ex 12", false},
    {"{I}", "info 12", false, false},
};

// The label's rich text cannot tint a picture it loads, so a tinted one goes in as a data address,
// made once per picture and colour.
QString TintedHintPictureAddress(QString const& name)
{
  // Lives until the program ends and has no lock, so calls belong on the GUI thread, where pixmaps
  // are made anyway.
  static QHash<QString, QString> addresses;
  QColor const ink = GetModernStyleData().Color(EStyleButtonText);
  // The colour with its alpha is part of the key, for example "ctrl 12#ff202020". After a change
  // of theme the lookup misses and a picture in the new ink is made, instead of the old one coming
  // back.
  QString const key = name + ink.name(QColor::HexArgb);
  auto const found = addresses.constFind(key);
  if (found != addresses.constEnd())
    return found.value();
  QByteArray png;
  QBuffer buffer(&png);
  // The picture is written through the device into png, so the buffer must be open before save()
  // runs.
  buffer.open(QIODevice::WriteOnly);
  Pixmap(name, ink, EColorizeFill).save(&buffer, "PNG");
  return addresses.insert(key, QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()))
      .value();
}

// The picture of the placeholder as an image tag; its letters when the resources hold none.
QString PlaceholderTag(TPlaceholder const& entry)
{
  QString const address = PixmapAdr(QString::fromLatin1(entry.pixmap));
  QString const letters = QString::fromLatin1(entry.placeholder).mid(1, 1);
  // Checked for tinted entries too, since the tinted picture is made from the same name. Without
  // the resource "{C}" becomes a bold C.
  if (!QFile::exists(address))
    return QStringLiteral("<b>%1</b>").arg(letters);
  // Keys sit on the text's base line, the mouse pictures in its middle.
  return QStringLiteral("<img src=\"%1\" width=\"12\" height=\"12\"%2>")
      .arg(entry.tinted ? TintedHintPictureAddress(QString::fromLatin1(entry.pixmap)) : address,
           entry.key ? QString() : QStringLiteral(" style=\"vertical-align: middle\""));
}
} // namespace

// Chooses by zone first and, over a clip, by tool, then by the keys held. The result is still
// plain text with placeholders; HintToHtml turns it into pictures. An empty string means there is
// nothing to say, and it clears the line when it is shown.
QString TTrackArea::MouseHintText(THitResult const& result, Qt::KeyboardModifiers keys) const
{
  bool const c = keys & Qt::ControlModifier;
  bool const s = keys & Qt::ShiftModifier;
  bool const a = keys & Qt::AltModifier;
  switch (result.zone)
  {
  case 1:
    // The tool counts in zone 1 alone. Tool 17, the edit cursor grabbed with Shift, has no case
    // here and ends in the empty default.
    switch (result.tool)
    {
    case 1:
      // Ctrl outranks Shift: Shift without Ctrl selects in sequence, while Ctrl, with or without
      // Shift, gets the select/deselect text.
      if (!c && s)
        return Tr("{1} Select clips (or groups) sequentially.");
      if (!c)
        return Tr(
            "{M} Clip Menu  {1} Select clip (or group)  {2} Select clip underneath  {G} Move clips  {A} | "
            "{C} | {S} | {A}{C} | {A}{S} | {C}{S} ...");
      return Tr("{1} Select/Deselect this clip (or group).");
    case 2:
      return Tr("{M} Clip Menu  {G} {X} Copy selected clips (inside/outside Audio Montage)  {2} Edit audio "
                "source  {A} | {C}{S} ...");
    case 3:
      if (c && a)
        return Tr("Slide the audio source inside the clip.");
      return Tr("{M} Clip Menu  {H} Slide the audio source inside the clip  {A} | {C}{S} ...");
    case 4:
      // Shift has to be the sole modifier here. The wording depends on whether a selection exists
      // that the click could extend.
      if (s && !c && !a)
        return m_montage && m_montage->HasSelection()
                   ? Tr("{1} Extend the selected range until the mouse position.")
                   : Tr("{1} Create a selected range between the edit cursor and the mouse position.");
      if (c && !s && !a)
        return Tr("{G} Zoom");
      if (result.insideSelection)
        return Tr("{M} Selected Clips  {1} Set cursor  {H} Select a time range  {G} {X} Copy selection in or "
                  "outside Audio Montage  {A} | {C} | {S} | {C}{S} ...");
      return Tr("{M} Selected Clips  {1} Set cursor  {H} Select a time range  {2} Select a time range  {A} | "
                "{C} | {S} | {C}{S} ...");
    case 7:
      // Alt alone reaches this text for tools 7 and 9, because HitTest leaves those two as they
      // are and turns other clip tools into 15.
      return a ? Tr("{H} Resize left edge of clip -- source remains fixed -- (all selected clips are "
                    "changed).")
               : Tr("{H} Resize left edge of clip -- source remains fixed  {C} | {A} | {C}{A}");
    case 8:
      return a ? Tr("{H} Resize left edge of clip -- Audio File follows -- (all selected clips are changed).")
               : Tr("{H} Resize left edge of clip -- Audio File follows  {A}");
    case 9:
      return a ? Tr("{H} Resize right edge of clip -- Audio File remains fixed -- (all selected clips are "
                    "changed).")
               : Tr("{H} Resize right edge of clip -- Audio File remains fixed  {C} | {A} | {C}{A}");
    case 10:
      return a ? Tr("{H} Resize right edge of clip -- Audio File follows -- (all selected clips are "
                    "changed).")
               : Tr("{H} Resize right edge of clip -- Audio File follows  {A}");
    case 11:
      return Tr("{M} Clip Menu {1} Edit effects {2} Rename clip");
    case 14:
      return Tr("{2} Split clip");
    case 15:
      return Tr("{G} Select envelope points");
    case 16:
      return Tr("{G} Select clips");
    case 18:
      if (s && a)
        return Tr("Move clip - source remains fixed.");
      return Tr("{M} Clip Menu  {G} Select/Move clip - source remains fixed  {A} | {C} | {S} | {C}{S} ...");
    case 19:
      // Tools 19 and 20 come from HitTest when Ctrl or Shift is held over two overlapping audio
      // clips.
      return Tr("{H} Move crossfade");
    case 20:
      return Tr("{H} Move clip - source remains fixed.");
    default:
      return QString();
    }
  case 2:
    return Tr("{2} Unfold");
  case 3:
    return Tr("{M} Marker Menu  {H} Scroll");
  case 4:
    if (s)
      return Tr("{V} Zoom with cursor remaining at the same place");
    return Tr(
        "{M} Ruler Menu  {V} Zoom  {H} Move cursor (and possibly snap)  {1} Move Playback Position  {2} "
        "Start Playback  {S}");
  case 5:
    return Tr("{M} Marker Menu  {H} Move  {V} Delete  {2} Locate in list");
  case 6:
    return Tr("{M} Marker Menu  {2} Edit marker name  {H} Scroll");
  case 8:
    return Tr("{G} Zoom");
  case 9:
    return c ? Tr("{G} Zoom") : Tr("{M} Paste Menu  {H} Select a time range  {C} | {C}{S} ...");
  // HitTest reports zone 11 just while Ctrl and Shift are both down, so the same pair is asked for
  // here.
  case 11:
    return c && s ? Tr("{H} Slide the time selection without changing its length.") : QString();
  case 12:
  case 13:
    return Tr("{H} Adjust selection");
  default:
    // Zones 14 and 15 (envelopes) are hit by the envelope gestures, which bring their own hints.
    return QString();
  }
}

// Works on its own copy in a fixed order: drop the dots, set the gap, order the keys, draw the
// bars, put in the pictures. The pictures come last because the earlier steps search for the short
// codes, which are gone once the tags are in.
QString TTrackArea::HintToHtml(QString text)
{
  // Trailing dots alone are cut; dots inside the text stay.
  if (text.endsWith(QLatin1String("...")))
    text.chop(3);
  // Finds the leftmost modifier key, whichever of the three it is, so that the list of further
  // keys stands apart from the gestures before it.
  int first = -1;
  for (char const* key : {"{A}", "{S}", "{C}"})
  {
    int const at = text.indexOf(QLatin1String(key));
    if (at >= 0 && (first < 0 || at < first))
      first = at;
  }
  // At 0 the text starts with a key and needs no gap, and -1 means there is no key. The spaces are
  // non-breaking because rich text folds a run of ordinary ones into one.
  if (first > 0)
    text.insert(first, QString(4, QChar(0x00A0)));
  // Alt is drawn before Ctrl however the text spells the pair. Both spellings are six characters
  // long, so the gap set above stays in place.
  text.replace(QLatin1String("{C}{A}"), QLatin1String("{A}{C}"));
  // Bars first: the tags hold none, but their addresses hold the letter l.
  text.replace(QLatin1String("|"), QString(QChar(0x00A0)) + QLatin1Char('l') + QChar(0x00A0));
  // The tag is built for each entry, even one the text does not hold, which is why the cached
  // pictures matter here. Base64 has no braces, so a later round cannot match inside a tinted
  // picture put in earlier.
  for (TPlaceholder const& entry : kPlaceholders)
    text.replace(QLatin1String(entry.placeholder), PlaceholderTag(entry));
  return text;
}

// Does not touch m_lastHint. Whoever empties the line through this method must clear m_lastHint as
// well, or the same hint would not be shown again.
void TTrackArea::SetHintLine(QString const& html)
{
  if (m_window)
    m_window->ShowHintLine(html);
}

// Compares the raw text before any conversion, so mouse moves over one place cost no new HTML.
// With the info line switched off it changes nothing.
void TTrackArea::SetHintText(QString const& text)
{
  if (!MontagePreferences().infoLine || text == m_lastHint)
    return;
  m_lastHint = text;
  SetHintLine(HintToHtml(text));
}

void TTrackArea::ShowMouseHint(THitResult const& result, Qt::KeyboardModifiers keys)
{
  if (!MontagePreferences().infoLine)
  {
    // Forgetting the text lets the same hint appear again once the info line is switched back on.
    m_lastHint.clear();
    SetHintLine(QString());
    return;
  }
  SetHintText(MouseHintText(result, keys));
}

// Runs through SetHintText, so a gesture may call it on each move and an unchanged time is not
// drawn twice.
void TTrackArea::ShowPositionInfo(QString const& label, frame_t position)
{
  if (m_montage)
    SetHintText(QStringLiteral("{I}  ") + label + QLatin1Char(' ') + m_montage->FormatTime(position));
}

// The second time is start + length, the frame after the range: start 1000 and length 500 give the
// times of 1000 and 1500 and a length of 500. A space is added after label1 but not after label2,
// which has to bring its own.
void TTrackArea::ShowRangeInfo(QString const& label1, QString const& label2, frame_t start, frame_t length)
{
  if (!m_montage)
    return;
  SetHintText(QStringLiteral("{I}  ") + label1 + QLatin1Char(' ') + m_montage->FormatTime(start) +
              QLatin1Char(' ') + label2 + m_montage->FormatTime(start + length) + Tr(" (Length: ") +
              m_montage->GetTimeRulerFormatRecord().LengthToString(length) + QLatin1Char(')'));
}

QString TTrackArea::FormatPositionHint(QString const& name, frame_t position, TMarker const* marker) const
{
  if (!m_montage)
    return QString();
  QString text = m_montage->FormatTime(position);
  if (marker && marker->GetClip())
  {
    TClip const* clip = marker->GetClip();
    // Kind 2 measures from the frame after the clip's end, other kinds from its start. For a clip
    // from 1000 to 1999 a marker at 1500 has the offset -500 with kind 2 and 500 otherwise.
    frame_t const reference = marker->GetClipReferenceKind() == 2 ? clip->m_end + 1 : clip->m_start;
    text += QStringLiteral(" / ") + Tr("Offset") + QStringLiteral(" = ") +
            m_montage->FormatTime(position - reference);
  }
  // With a name the result reads "Name(time)", or "Name(time / Offset = time)" for a marker tied
  // to a clip; without one the brackets go too.
  return name.isEmpty() ? text : name + QLatin1Char('(') + text + QLatin1Char(')');
}

void TTrackArea::mouseMoveEvent(QMouseEvent* event)
{
  QWidget::mouseMoveEvent(event);
  // With a zoom factor of 0 nothing is hit-tested, and cursor, popups and hint line stay as they
  // are.
  if (m_zoom.m_factor == 0)
    return;
  if (m_menuOpen)
  {
    m_cursorHandler.SetCursor(QCursor(Qt::ArrowCursor));
    return;
  }
  // A running action shows its own cursor and texts; going on would overwrite them with the hint
  // for the place below.
  TMouseObserver const* observer = TMouseObserver::Of(this);
  if (observer && observer->GetAction())
    return;
  // The partner search stays on (false), since the crossfade tools depend on it.
  THitResult const result = HitTest(event->pos(), false, event->modifiers());
  m_cursorHandler.SetCursor(CursorOf(result.cursor));
  if (result.zone == 5 && m_montage)
  {
    TMarker const* marker = m_montage->GetMontageMarkers().At(result.marker);
    if (marker)
    {
      QString tip = FormatPositionHint(marker->GetName(), marker->GetPosition(), marker);
      // At most 200 characters of the comment go into the popup.
      if (!marker->GetComment().isEmpty())
        tip += QLatin1Char('\n') + marker->GetComment().left(200);
      TPopupText::Show(tip, this, result.box, {800, 0}, 10, QIcon());
    }
  }
  // An envelope point or segment of a clip that may be edited tells its value.
  TClip const* const clip = result.clipView ? result.clipView->GetClip() : nullptr;
  if ((result.zone == 14 || result.zone == 15) && m_montage && clip && !(clip->m_flags & 0x4))
  {
    QString const tip = m_montage->GetEnvelopeHintText(result.zone, *clip, result.envelope, result.point);
    // A hit on a point brings its box. A hit on a segment sets just the projection, so a rectangle
    // of one pixel there anchors the popup.
    QRect const box = result.box.isValid() ? result.box : QRect(result.projection, QSize(1, 1));
    if (!tip.isEmpty())
      TPopupText::Show(tip, this, box, {800, 1500}, 10, QIcon());
  }
  // The name box tells the clip's plug-in chain.
  if (result.zone == 1 && result.tool == 11 && result.clipView && result.clipView->GetClip())
    ShowEffectsToolTip(*result.clipView->GetClip(), this, event->globalPos(), result.clipView->m_nameBox,
                       result.clipView->GetClip()->m_uid);
  // Uses the same modifiers as the hit test, so the text and the cursor describe the same gesture.
  ShowMouseHint(result, event->modifiers());
}

void TTrackArea::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
  // Without this, coming back to the same place would find the text unchanged and leave the line
  // empty.
  m_lastHint.clear();
  SetHintLine(QString());
}
