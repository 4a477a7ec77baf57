/*
 * Keeps the visible parts of one output channel in step with the Master Section.
 * UpdateFromMasterSection sets what depends on the channel layout (widths, name, colour) and calls
 * UpdateFader, which moves the fader and writes the gain text. UpdateMeter and SetPeakText carry
 * the changing levels. The free functions derive names, colours and texts from their arguments
 * alone, and the readouts are widened whenever a text needs more room.
 */
#include "source/mastersection/ui/TMasterSectionChannel.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/RichTexts.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TLevelSliderHost.h"
#include "source/mastersection/ui/TMasterSectionMeter.h"
#include "source/mastersection/ui/TMasterSectionRuler.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"

#include <QLabel>
#include <QTextDocument>

namespace MasterSection
{
namespace
{
QColor const kRed(0xBB, 0x41, 0x41);
QColor const kBlue(0x4B, 0x67, 0xCB);
QColor const kGreen(0x02, 0x74, 0x04);
// A peak above full scale stands out in this colour, readable on the readouts' ground.
QColor const kOverColor(0xFF, 0x60, 0x60);
// The readouts' own dark ground: their bright text reads on it whatever the panel's colour.
QColor const kReadoutGround(0x26, 0x26, 0x26);
// Room inside a readout beside its text.
constexpr int kReadoutMargin = 4;

// Options of the level texts: with the unit at exactly 0 dB, else two decimals and a sign.
constexpr int kUnityLevelOptions = 514;
constexpr int kLevelOptions = 8706;

int ChannelCount()
{
  return g_masterSection ? g_masterSection->GetChannelCount() : 2;
}

int SpeakerType(int index)
{
  // Stereo without a Master Section: left and right.
  return g_masterSection ? g_masterSection->GetChannelType(index) : index;
}

void SetUpLabel(QLabel* label)
{
  label->setAlignment(Qt::AlignCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::BrightText));
  palette.setColor(QPalette::Window, kReadoutGround);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
}

// The readout at least as wide as its text: the panel's layout gives its rows no more than their
// minimum, so a text wider than that was cut.
void FitReadout(QLabel* label, QString const& plainText)
{
  int const needed = label->fontMetrics().horizontalAdvance(plainText) + 2 * kReadoutMargin;
  // This only ever widens, so a readout does not jump back and forth as its values change;
  // UpdateFromMasterSection is what sets the width back.
  if (label->minimumWidth() < needed)
    label->setMinimumWidth(needed);
}

// A usual level text ("-88.88"): readouts start that wide, so that most values do not widen them.
QString const& UsualLevelText()
{
  static QString const text = QStringLiteral("-88.88");
  return text;
}
} // namespace

QString ChannelName(int channelCount, int index, int speakerType)
{
  if (channelCount == 8)
    return QString::number(index + 1);
  // Mono, stereo and layouts above eight channels get no name; eight channels were numbered 1 to 8
  // above, whatever their speaker types.
  if (channelCount < 3 || channelCount > 7)
    return QString();
  static char const* const names[] = {"Lf", "Rf", "C", "lfe", "S", "Ls", "Rs"};
  return speakerType >= 0 && speakerType < 7 ? QString::fromLatin1(names[speakerType]) : QString();
}

QColor ChannelColor(int channelCount, int index, int speakerType)
{
  // Eight channels alternate by index, so channel 1 is red and channel 2 blue; the speaker type
  // plays no part.
  if (channelCount == 8)
    return index % 2 == 0 ? kRed : kBlue;
  if (channelCount == 1)
    return kGreen;
  switch (speakerType)
  {
  case 1:
  case 6:
    return kRed;
  case 2:
  case 3:
  case 4:
    return kGreen;
  default:
    return kBlue;
  }
}

QString GainText(float gain)
{
  // Comparing with exactly 1.0 works for the unity position because the gain table stores 1.0
  // itself there, not a rounded neighbour.
  return QStringFromAudioLevel(gain, 1, gain == 1.0f ? kUnityLevelOptions : kLevelOptions, nullptr);
}

QString PeakText(float peak)
{
  QString const text = GainText(peak);
  return peak > 1.0f ? ColoredText(text, kOverColor) : text;
}

TChannel::TChannel(QWidget* parent, int index)
    : QWidget(parent), m_index(index), m_fader(new TSlider(parent)), m_meter(new TMeter(parent)),
      m_ruler(new TRuler(parent, false, 132)), m_gainLabel(new QLabel(parent)),
      m_peakLabel(new QLabel(parent))
{
  if (index == 1)
    m_ruler->SetMode(2);
  // The parts are children of the panel, so the strip has to show or hide them itself; strips from
  // the third on start hidden.
  setVisible(index < 2);
  m_fader->SetChannelIndex(index);
  m_fader->setMaximum(kFaderMaximum);
  m_fader->setSingleStep(10);
  m_fader->setPageStep(100);
  m_meter->SetChannelIndex(index);
  SetUpLabel(m_gainLabel);
  SetUpLabel(m_peakLabel);
  connect(this, &TChannel::SignalLinkSliders, m_fader.data(), &TSlider::_Link);
  // A disabled widget ignores the mouse and keyboard but still accepts setValue, so a locked fader
  // can be moved by a remote controller.
  connect(this, &TChannel::SignalFadersLocked, m_fader.data(), &QWidget::setDisabled);
  connect(m_fader.data(), qOverload<int, int>(&TSlider::SignalTicksUpdated), m_meter.data(),
          &TMeter::_UpdateSliderMetrics);
  UpdateFromMasterSection();
}

TChannel::~TChannel()
{
  // The pointers are QPointers: a part the panel has already deleted reads as null here, and
  // deleting null does nothing.
  delete m_fader.data();
  delete m_meter.data();
  delete m_ruler.data();
  delete m_gainLabel.data();
  delete m_peakLabel.data();
}

TSlider* TChannel::Fader() const
{
  return m_fader;
}

TMeter* TChannel::Meter() const
{
  return m_meter;
}

TRuler* TChannel::Ruler() const
{
  return m_ruler;
}

QLabel* TChannel::GainLabel() const
{
  return m_gainLabel;
}

QLabel* TChannel::PeakLabel() const
{
  return m_peakLabel;
}

void TChannel::UpdateFromMasterSection()
{
  int const width = ChannelCount() < 3 ? kNarrowWidth : kWideWidth;
  for (QLabel* label : {m_gainLabel.data(), m_peakLabel.data()})
  {
    // The plain width comes first to undo earlier widening; the fits after it then widen again
    // only as far as the current text needs.
    label->setMinimumWidth(width);
    FitReadout(label, UsualLevelText());
    // The markup of a coloured peak would be measured as if it were text, so such a readout is
    // fitted at the next SetPeakText instead.
    if (!Qt::mightBeRichText(label->text()))
      FitReadout(label, label->text());
  }
  m_fader->setMaximumWidth(width);
  UpdateFader();
  int const count = ChannelCount();
  int const type = SpeakerType(m_index);
  m_fader->setProperty("_ambrel_Color", ChannelColor(count, m_index, type));
  m_fader->SetLabelText(ChannelName(count, m_index, type));
  m_meter->SetLabelText(ChannelName(count, m_index, type));
  m_fader->update();
}

void TChannel::UpdateFader()
{
  float const gain = g_masterSection ? g_masterSection->GetGain(m_index) : 1.0f;
  {
    // Signals are blocked while the fader follows the gain, so that listeners do not take this for
    // a move by the user.
    TScopedSignalBlocker blocker(m_fader);
    m_fader->SetValueWithFeedback(FaderPositionOfGain(gain));
  }
  // The label takes the gain itself, not the gain of the rounded fader position.
  SetGainText(gain);
}

void TChannel::SetGainText(float gain)
{
  QString const text = GainText(gain);
  FitReadout(m_gainLabel, text);
  m_gainLabel->setText(text);
}

void TChannel::SetPeakText(float peak)
{
  // The width is measured on the plain text, as PeakText may add colour markup.
  FitReadout(m_peakLabel, GainText(peak));
  m_peakLabel->setText(PeakText(peak));
}

void TChannel::UpdateMeter()
{
  if (!g_masterSection)
    return;
  ChannelMetering::TChannelLevels const levels = g_masterSection->GetChannelLevels(m_index);
  m_meter->SetLevels(levels.displayed, levels.held);
}

void TChannel::setVisible(bool visible)
{
  for (QWidget* part : {static_cast<QWidget*>(m_fader.data()), static_cast<QWidget*>(m_meter.data()),
                        static_cast<QWidget*>(m_ruler.data()), static_cast<QWidget*>(m_gainLabel.data()),
                        static_cast<QWidget*>(m_peakLabel.data())})
    if (part)
      part->setVisible(visible);
  QWidget::setVisible(false);
}
} // namespace MasterSection
