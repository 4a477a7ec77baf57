/*
 * Builds and runs the modal form for the WavPack compression level. RunWavPackEncodingDialog picks
 * a parent window, shows the dialog and reports whether it was accepted. Inside, the level lives
 * in three places: the caller's integer, the working copy m_level and the slider. UpdateControls
 * goes from the copy to the slider, SaveData from the slider to the copy and CommitConfig from the
 * copy to the caller, so SaveData has to run before CommitConfig for a new choice to arrive.
 */
#include "source/codecs/wavpack/ui/TWavPackEncodingDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
QString Tr(char const* text)
{
  // The context string is part of the key translations are looked up by; a text without a
  // translation comes back unchanged.
  return QCoreApplication::translate("WavPackEncodingDialog", text);
}
} // namespace

void Ui::WavPackEncodingDialog::setupUi(QDialog* dialog)
{
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("WavPackEncodingDialog"));
  dialog->resize(256, 298);
  dialog->setSizeGripEnabled(true);
  auto* const grid = new QGridLayout(dialog);
  grid->setObjectName(QStringLiteral("gridLayout"));
  auto* const column = new QVBoxLayout;
  column->setObjectName(QStringLiteral("verticalLayout"));
  label_2 = new QLabel(dialog);
  label_2->setObjectName(QStringLiteral("label_2"));
  label_2->setAlignment(Qt::AlignCenter);
  column->addWidget(label_2);
  auto* const holder = new QWidget(dialog);
  holder->setObjectName(QStringLiteral("widget"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setVerticalStretch(1);
  holder->setSizePolicy(policy);
  auto* const row = new QHBoxLayout(holder);
  row->setObjectName(QStringLiteral("horizontalLayout"));
  row->addItem(new QSpacerItem(18, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_encodingLevel = new QSlider(Qt::Vertical, holder);
  m_encodingLevel->setObjectName(QStringLiteral("m_encodingLevel"));
  // QSlider clamps to this range, so a level of 7 shows as 2. A vertical slider has its minimum at
  // the bottom, hence the "slowest" label above it and the "fastest" one below.
  m_encodingLevel->setRange(0, 2);
  m_encodingLevel->setTickPosition(QSlider::TicksBothSides);
  m_encodingLevel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  row->addWidget(m_encodingLevel);
  row->addItem(new QSpacerItem(18, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  column->addWidget(holder);
  label = new QLabel(dialog);
  label->setObjectName(QStringLiteral("label"));
  column->addWidget(label);
  column->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
  label_3 = new QLabel(dialog);
  label_3->setObjectName(QStringLiteral("label_3"));
  label_3->setAlignment(Qt::AlignCenter);
  column->addWidget(label_3);
  grid->addLayout(column, 0, 0, 2, 1);
  grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
  grid->addItem(new QSpacerItem(20, 219, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2);
  m_buttonBox = new QDialogButtonBox(dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setOrientation(Qt::Vertical);
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  grid->addWidget(m_buttonBox, 1, 2);
  // Comes after the labels are created, because it uses their pointers unchecked.
  retranslateUi(dialog);
  // accept is virtual, so OK arrives in TWavPackEncodingDialog::accept and commits; Cancel goes to
  // reject, which has no commit here.
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui::WavPackEncodingDialog::retranslateUi(QDialog* dialog)
{
  dialog->setWindowTitle(Tr("WavPack encoding"));
  label_2->setText(Tr("Slowest mode, highest compression"));
  label->setText(Tr("Fastest mode, lowest compression"));
  label_3->setText(Tr("<b>Degree of compression</b>"));
}

// A null level starts the dialog at 1. The pointer itself is kept for CommitConfig, so the integer
// must outlive the dialog.
TWavPackEncodingDialog::TWavPackEncodingDialog(QWidget* parent, qint32* level)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), m_level(level ? *level : 1),
      m_callerLevel(level)
{
  // First, since the calls below and UpdateControls need the widgets it creates.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  SetFixedWidth();
  UpdateControls();
}

void TWavPackEncodingDialog::UpdateControls()
{
  TScopedUpdate const updating(*this);
  m_encodingLevel->setValue(m_level);
}

void TWavPackEncodingDialog::SaveData()
{
  m_level = m_encodingLevel->value();
}

void TWavPackEncodingDialog::CommitConfig()
{
  if (m_callerLevel)
    *m_callerLevel = m_level;
}

void TWavPackEncodingDialog::accept()
{
  // The commit precedes the base call, so the data is handed over before the dialog closes.
  CommitData();
  TDialog::accept();
}

bool RunWavPackEncodingDialog(quintptr windowId, qint32* level)
{
  // An id of 0, or one that belongs to no widget of this process, falls back to the active window;
  // if there is none either, the dialog has no parent.
  QWidget* parent = windowId ? QWidget::find(WId(windowId)) : nullptr;
  if (!parent)
    parent = QApplication::activeWindow();
  TWavPackEncodingDialog dialog(parent, level);
  return dialog.exec() == QDialog::Accepted;
}
