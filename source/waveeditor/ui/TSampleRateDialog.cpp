/*
 * Asks for a sample rate and, for the Resample command, hands the answer to the resampling code.
 * ResampleAudioFile calls AskSampleRate, which runs the dialog on its stack and checks the picked
 * rate. The dialog keeps the current pick in m_rate, and g_lastResampleRate carries the accepted
 * rate from one command to the next.
 */
#include "source/waveeditor/ui/TSampleRateDialog.h"

#include "source/documents/TWave.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/waveeditor/Resample.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

int32_t g_lastResampleRate = 0;

void Ui::SampleRate::setupUi(QDialog* SampleRate)
{
  if (SampleRate->objectName().isEmpty())
    SampleRate->setObjectName(QStringLiteral("SampleRate"));
  SampleRate->resize(255, 102);
  SampleRate->setProperty("WhatsThisButton", QVariant(QByteArray("topRight")));
  auto* gridLayout = new QGridLayout(SampleRate);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  // The layout holds the dialog at its size hint, so the size given to resize above does not last.
  gridLayout->setSizeConstraint(QLayout::SetFixedSize);
  m_label = new QLabel(SampleRate);
  m_label->setObjectName(QStringLiteral("m_label"));
  gridLayout->addWidget(m_label, 0, 1);
  gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
  m_sampleRate = new QComboBox(SampleRate);
  m_sampleRate->setObjectName(QStringLiteral("m_sampleRate"));
  m_sampleRate->setMaxVisibleItems(30);
  gridLayout->addWidget(m_sampleRate, 1, 1);
  gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
  gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
  m_buttonBox = new QDialogButtonBox(SampleRate);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setOrientation(Qt::Horizontal);
  m_buttonBox->setCenterButtons(true);
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  // Spans all three columns, while the label and combo sit in the middle one between two expanding
  // spacers.
  gridLayout->addWidget(m_buttonBox, 3, 0, 1, 3);
  SampleRate->setWindowTitle(QCoreApplication::translate("SampleRate", "Sample Rate"));
  m_label->setText(QCoreApplication::translate("SampleRate", "Sample Rate"));
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, SampleRate, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, SampleRate, &QDialog::reject);
}

TSampleRateDialog::TSampleRateDialog(QWidget* parent, int32_t rate, QString const& label)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), m_rate(rate)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  SetForcedOpenPosition(1);
  m_label->setText(label);
  // Each pick is written straight to m_rate, so GetRate never has to read the combo box.
  FillSampleRateCombo(m_sampleRate, rate, [this](int picked) { m_rate = picked; });
  // m_rate already holds this rate, so the initial selection needs no signal.
  SelectSampleRateInCombo(m_sampleRate, rate, BBlockSignals(true));
}

TSampleRateDialog::~TSampleRateDialog() = default;

void TSampleRateDialog::showEvent(QShowEvent* event)
{
  // Fixed first, so that the dialog opens centred at its final size.
  setFixedSize(sizeHint());
  TDialog::showEvent(event);
}

bool AskSampleRate(QWidget* parent, int32_t& rate, QString const& label)
{
  TSampleRateDialog dialog(parent, rate, label);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  int32_t const chosen = dialog.GetRate();
  // Checked even after OK: 192000, for example, is refused, and the caller's rate keeps its old
  // value just as on Cancel.
  if (chosen < kMinResampleRate || chosen > kMaxResampleRate)
    return false;
  rate = chosen;
  return true;
}

void ResampleAudioFile(QWidget* parent, TWave* document)
{
  if (!document || document->GetLength() <= 0)
    return;
  // The first use starts from the document's own rate, so the dialog has a real rate to select
  // instead of 0.
  if (g_lastResampleRate == 0)
    g_lastResampleRate = document->m_sampleRate;
  // The remembered rate is passed by reference, so an accepted one is stored before resampling
  // starts and stays stored if that throws.
  if (!AskSampleRate(parent, g_lastResampleRate,
                     QCoreApplication::translate("Audio", "Audio File Sample Rate")))
    return;
  ResampleAudioFileTo(*document, g_lastResampleRate, parent);
}
