/*
 * Runs a small dialog around one time field and hands the entered offset back as a frame count.
 * The constructor gives the field its range, its format and the caller's frames; accept() then
 * decides whether the dialog may close, and GetFrames() reads the field. The two static
 * conversions use no dialog state and work on any frame count and sample rate passed in.
 */
#include "source/montage/ui/TEndCuePointOffset.h"

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TimeFormatting.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/workspace/TTimeFormatSupplier.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>

#include <cmath>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("EndCuePointOffset", text);
}

double const kMaxMilliseconds = 3600000;
} // namespace

TEndCuePointOffset::TEndCuePointOffset(QWidget* parent, long long frames, int sampleRate,
                                       TTimeFormatSupplier* supplier)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  if (objectName().isEmpty())
    setObjectName("EndCuePointOffset");
  resize(255, 69);
  setWindowTitle(Tr("End Cue Point Offset"));
  auto* grid = new QGridLayout(this);
  grid->setObjectName("gridLayout");
  m_offset = new TTimeEditControl(this);
  m_offset->setObjectName("m_offset");
  m_offset->setWhatsThis(Tr("Fixed position of the cue point, from the end of the clip."));
  m_offset->SetMinMs(0);
  m_offset->SetMaxMs(kMaxMilliseconds);
  m_offset->SetFormat(TTimeEditControl::k_clock_sec_ms);
  grid->addWidget(m_offset, 0, 0);
  m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  m_buttonBox->setObjectName("m_buttonBox");
  m_buttonBox->setCenterButtons(true);
  grid->addWidget(m_buttonBox, 1, 0);
  connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  SetCommonButtonIcons(m_buttonBox);
  setFixedHeight(sizeHint().height());
  SetForcedOpenPosition(1);

  // The field counts frames of the montage; the window's format only changes how they read.
  TTimeMetrics metrics(sampleRate > 0 ? sampleRate : 44100);
  // This default stays in force when there is no supplier or its query returns false.
  ETimeFormat format = ETimeDefaultClock;
  if (supplier)
  {
    TTimeMetrics windowMetrics;
    // Of the window's metrics only the frame rate is taken over; the sample rate stays the one
    // passed in, because the value is counted in it.
    if (supplier->QueryTimeFormat(format, windowMetrics, m_offset))
      metrics.m_framesPerSecond = windowMetrics.m_framesPerSecond;
  }
  m_offset->_SetTimeFormat(format, metrics);
  m_offset->SetInitValueInt64(frames);
}

TEndCuePointOffset::~TEndCuePointOffset() = default;

void TEndCuePointOffset::accept()
{
  if (!m_offset->hasAcceptableInput())
  {
    m_offset->setFocus();
    m_offset->selectAll();
    QApplication::beep();
    return;
  }
  TDialog::accept();
}

long long TEndCuePointOffset::GetFrames() const
{
  return m_offset->GetSafeValueInt64();
}

long long TEndCuePointOffset::MsToFrames(int ms, int sampleRate)
{
  // At 44100, 3 ms is 132.3 frames and gives 132.
  return std::llround(ms * double(sampleRate) * 0.001);
}

int TEndCuePointOffset::FramesToMs(long long frames, int sampleRate)
{
  // Integer division drops the fraction: 132 frames at 44100 are 132000 / 44100, so 2 ms. A rate
  // of zero or less gives 0 instead of a division by zero.
  return sampleRate > 0 ? int(frames * 1000 / sampleRate) : 0;
}
