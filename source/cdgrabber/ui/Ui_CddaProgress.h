// Ui::CddaProgress: the CD import progress dialog's widget set, as a form generator would write it.
// Main thread.
#pragma once

#include "platform/ambrel/TAmbrelImage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ui
{

// Builds the contents of the CD import progress dialog and connects its two check boxes and its
// button. setupUi lays out, from top to bottom, two progress bars with captions, six status lines,
// a separator and the completion choices beside the button; it then has retranslateUi write the
// texts and makes the connections. The figures start as "..." and are left to the dialog class,
// which inherits these members and fills them in as the task reports. The dialog owns the widgets;
// the pointers are null before setupUi.
class CddaProgress
{
public:
  QGridLayout* gridLayout = nullptr;
  QLabel* m_labelStrTrackProgress = nullptr;
  QProgressBar* m_cdTrackProgress = nullptr;
  QLabel* m_labelWholeProgress = nullptr;
  QProgressBar* m_wholeProgress = nullptr;
  QLabel* m_labelstrStatus = nullptr;
  QLabel* m_labelWriteStatus = nullptr;
  // m_2000 to m_2004 are the captions of the status lines; each is followed by the label that
  // shows its value.
  QLabel* m_2000 = nullptr;
  QLabel* m_labelElapsedTime = nullptr;
  QLabel* m_2001 = nullptr;
  QLabel* m_labelRemainingTime = nullptr;
  QLabel* m_2002 = nullptr;
  QLabel* m_labelSavedData = nullptr;
  QLabel* m_2003 = nullptr;
  QLabel* m_labelLeftToSaveData = nullptr;
  QLabel* m_2004 = nullptr;
  QLabel* m_labelEffectiveSpeed = nullptr;
  QFrame* m_dupc0 = nullptr;
  QCheckBox* m_playAtEnd = nullptr;
  QCheckBox* m_openImportedTracks = nullptr;
  QPushButton* m_close = nullptr;

  // The parameter is a plain QDialog, but the object passed must also declare the slots
  // _PlayOnCompletion and _OpenOnCompletion, as TImportTrackProgressDialog does. Call it once per
  // dialog.
  void setupUi(QDialog* CddaProgress)
  {
    if (CddaProgress->objectName().isEmpty())
      CddaProgress->setObjectName(QStringLiteral("CddaProgress"));
    CddaProgress->resize(538, 285);
    CddaProgress->setSizeGripEnabled(true);
    gridLayout = new QGridLayout(CddaProgress);

    auto* trackBox = new QVBoxLayout();
    trackBox->setSpacing(2);
    m_labelStrTrackProgress = new QLabel(CddaProgress);
    m_labelStrTrackProgress->setObjectName(QStringLiteral("m_labelStrTrackProgress"));
    trackBox->addWidget(m_labelStrTrackProgress);
    m_cdTrackProgress = new QProgressBar(CddaProgress);
    m_cdTrackProgress->setObjectName(QStringLiteral("m_cdTrackProgress"));
    // A fresh QProgressBar holds -1 and shows no text; 0 makes it start at "0%". In the format, %p
    // becomes the percentage and the last % is printed as it is.
    m_cdTrackProgress->setValue(0);
    m_cdTrackProgress->setFormat(QStringLiteral("%p%"));
    trackBox->addWidget(m_cdTrackProgress);
    gridLayout->addLayout(trackBox, 0, 0, 1, 2);

    auto* wholeBox = new QVBoxLayout();
    wholeBox->setSpacing(2);
    m_labelWholeProgress = new QLabel(CddaProgress);
    m_labelWholeProgress->setObjectName(QStringLiteral("m_labelWholeProgress"));
    wholeBox->addWidget(m_labelWholeProgress);
    m_wholeProgress = new QProgressBar(CddaProgress);
    m_wholeProgress->setObjectName(QStringLiteral("m_wholeProgress"));
    m_wholeProgress->setValue(0);
    m_wholeProgress->setFormat(QStringLiteral("%p%"));
    wholeBox->addWidget(m_wholeProgress);
    gridLayout->addLayout(wholeBox, 1, 0, 1, 2);

    auto* status = new QGridLayout();
    auto addLine = [&](int line, QLabel*& title, char const* titleName, QLabel*& value, char const* valueName)
    {
      title = new QLabel(CddaProgress);
      title->setObjectName(QString::fromLatin1(titleName));
      title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      status->addWidget(title, line, 0);
      value = new QLabel(CddaProgress);
      value->setObjectName(QString::fromLatin1(valueName));
      status->addWidget(value, line, 1);
    };
    addLine(0, m_labelstrStatus, "m_labelstrStatus", m_labelWriteStatus, "m_labelWriteStatus");
    addLine(1, m_2000, "m_2000", m_labelElapsedTime, "m_labelElapsedTime");
    addLine(2, m_2001, "m_2001", m_labelRemainingTime, "m_labelRemainingTime");
    addLine(3, m_2002, "m_2002", m_labelSavedData, "m_labelSavedData");
    addLine(4, m_2003, "m_2003", m_labelLeftToSaveData, "m_labelLeftToSaveData");
    addLine(5, m_2004, "m_2004", m_labelEffectiveSpeed, "m_labelEffectiveSpeed");
    // Gives spare width to the values, so the captions stay only as wide as the longest of them.
    status->setColumnStretch(1, 1);
    gridLayout->addLayout(status, 2, 0, 1, 2);

    m_dupc0 = new QFrame(CddaProgress);
    m_dupc0->setObjectName(QStringLiteral("m_dupc0"));
    m_dupc0->setFrameShape(QFrame::HLine);
    m_dupc0->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(m_dupc0, 3, 0, 1, 2);

    auto* checks = new QVBoxLayout();
    m_playAtEnd = new QCheckBox(CddaProgress);
    m_playAtEnd->setObjectName(QStringLiteral("m_playAtEnd"));
    checks->addWidget(m_playAtEnd);
    m_openImportedTracks = new QCheckBox(CddaProgress);
    m_openImportedTracks->setObjectName(QStringLiteral("m_openImportedTracks"));
    checks->addWidget(m_openImportedTracks);
    // Spans rows 4 and 5 of the left column, while the button sits in row 5 of the right one,
    // level with the lower edge of the check boxes.
    gridLayout->addLayout(checks, 4, 0, 2, 1);

    m_close = new QPushButton(CddaProgress);
    m_close->setObjectName(QStringLiteral("m_close"));
    m_close->setIcon(LazyFileIcon(QStringLiteral(":/icons/cancel 16.png")));
    gridLayout->addWidget(m_close, 5, 1, Qt::AlignRight | Qt::AlignBottom);

    retranslateUi(CddaProgress);
    // Despite its name, the button reads Cancel and rejects the dialog. QDialog's reject goes on
    // to done, which TImportTrackProgressDialog overrides to control the closing.
    QObject::connect(m_close, SIGNAL(clicked()), CddaProgress, SLOT(reject()));
    // The slots are looked up by name at run time, so renaming one still compiles and leaves only
    // a warning and a dead check box. clicked is not emitted by setChecked, so setting a box from
    // code does not run its slot.
    QObject::connect(m_playAtEnd, SIGNAL(clicked()), CddaProgress, SLOT(_PlayOnCompletion()));
    QObject::connect(m_openImportedTracks, SIGNAL(clicked()), CddaProgress, SLOT(_OpenOnCompletion()));
  }

  // Needs all widgets to exist. Calling it again during a task would put "..." back over the
  // figures shown and reset the window title and button text.
  void retranslateUi(QDialog* CddaProgress)
  {
    auto tr = [](char const* text) { return QCoreApplication::translate("CddaProgress", text); };
    CddaProgress->setWindowTitle(tr("Importing CD tracks"));
    m_labelStrTrackProgress->setText(tr("Track reading progress"));
    m_labelWholeProgress->setText(tr("Overall reading progress"));
    m_labelstrStatus->setText(tr("Status:"));
    m_labelWriteStatus->setText(QStringLiteral("..."));
    m_2000->setText(tr("Elapsed time:"));
    m_labelElapsedTime->setText(QStringLiteral("..."));
    m_2001->setText(tr("Remaining time (approx.):"));
    m_labelRemainingTime->setText(QStringLiteral("..."));
    m_2002->setText(tr("Data already read:"));
    m_labelSavedData->setText(QStringLiteral("..."));
    m_2003->setText(tr("Remaining data to read:"));
    m_labelLeftToSaveData->setText(QStringLiteral("..."));
    m_2004->setText(tr("Effective reading speed:"));
    m_labelEffectiveSpeed->setText(QStringLiteral("..."));
    m_playAtEnd->setText(tr("Start playing on completion"));
    m_openImportedTracks->setText(tr("Open each saved track in a window"));
    m_close->setText(tr("Cancel"));
  }
};

} // namespace Ui
