/*
 * Builds the compression level dialog and carries its value from and to a stored settings block.
 * RunFlacEncodingDialog unpacks the block into a local record and gives the dialog a pointer to
 * it. The constructor takes a working copy, UpdateControls shows it, SaveData reads the slider
 * back into it, and CommitConfig copies it to the record. The block is replaced only when the
 * dialog ends as accepted.
 */
#include "source/codecs/flac/ui/TFlacEncodingDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("FlacEncodingDialog", text);
}
} // namespace

void Ui::FlacEncodingDialog::setupUi(QDialog* dialog)
{
  // A name set before this call is kept.
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("FlacEncodingDialog"));
  dialog->resize(255, 298);
  dialog->setSizeGripEnabled(true);
  gridLayout = new QGridLayout(dialog);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  verticalLayout = new QVBoxLayout();
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  label_2 = new QLabel(dialog);
  label_2->setObjectName(QStringLiteral("label_2"));
  label_2->setAlignment(Qt::AlignCenter);
  // The column order gives the slider its meaning: a vertical QSlider has its maximum at the top,
  // so the label for most compression stands above it and the one for least below.
  verticalLayout->addWidget(label_2);
  widget = new QWidget(dialog);
  widget->setObjectName(QStringLiteral("widget"));
  horizontalLayout = new QHBoxLayout(widget);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_encodingLevel = new QSlider(widget);
  m_encodingLevel->setObjectName(QStringLiteral("m_encodingLevel"));
  m_encodingLevel->setOrientation(Qt::Vertical);
  // The same range as the clamp in UpdateControls; the two have to change together.
  m_encodingLevel->setRange(0, 8);
  m_encodingLevel->setTickPosition(QSlider::TicksBothSides);
  horizontalLayout->addWidget(m_encodingLevel);
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  verticalLayout->addWidget(widget);
  label = new QLabel(dialog);
  label->setObjectName(QStringLiteral("label"));
  verticalLayout->addWidget(label);
  verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
  label_3 = new QLabel(dialog);
  label_3->setObjectName(QStringLiteral("label_3"));
  label_3->setAlignment(Qt::AlignCenter);
  verticalLayout->addWidget(label_3);
  gridLayout->addLayout(verticalLayout, 0, 0, 2, 1);
  // The expanding spacers take the free height of the first row and so keep the buttons at the
  // bottom right.
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2);
  m_buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  gridLayout->addWidget(m_buttonBox, 1, 2);
  // Sets text on the labels, so it can run only once all three exist.
  retranslateUi(dialog);
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui::FlacEncodingDialog::retranslateUi(QDialog* dialog)
{
  dialog->setWindowTitle(Tr("FLAC Encoding"));
  label_2->setText(Tr("Most Compression (Slowest)"));
  label->setText(Tr("Least Compression (Fastest)"));
  label_3->setText(Tr("<b>Compression Level</b>"));
}

TFlacEncodingDialog::TFlacEncodingDialog(QWidget* parent, TFlacEncoderSettings* settings)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_settings(settings ? *settings : TFlacEncoderSettings()), m_target(settings)
{
  // The form has to exist before the calls below: they use m_buttonBox, the labels and the slider.
  // A null settings pointer gives a dialog that starts from the defaults and commits nowhere.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  SetFixedWidth();
  UpdateControls();
}

TFlacEncodingDialog::~TFlacEncodingDialog() = default;

void TFlacEncodingDialog::UpdateControls()
{
  TScopedUpdate const updating(*this);
  // A stored level outside the range is shown at the nearest end, for example 12 as 8. SaveData
  // then stores the 8.
  m_encodingLevel->setValue(std::clamp(m_settings.level, 0, 8));
}

void TFlacEncodingDialog::SaveData()
{
  // Has to run before CommitConfig, or the record gets the level from before the user moved the
  // slider. The reserved bytes of the working copy are not touched.
  m_settings.level = m_encodingLevel->value();
}

void TFlacEncodingDialog::CommitConfig()
{
  if (m_target)
    *m_target = m_settings;
}

bool RunFlacEncodingDialog(quintptr windowId, QByteArray* settings)
{
  if (!settings)
    return false;
  // A block of a wrong length starts the dialog with the defaults. The record is declared before
  // the dialog because the dialog keeps a pointer to it and must be destroyed first.
  TFlacEncoderSettings record = TFlacEncoderSettings::FromBlock(*settings);
  // QWidget::find gives null for an id that is no widget of this process; the dialog then runs
  // without a parent.
  QWidget* parent = windowId ? QWidget::find(WId(windowId)) : QApplication::activeWindow();
  TFlacEncodingDialog dialog(parent, &record);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *settings = record.ToBlock();
  return true;
}
