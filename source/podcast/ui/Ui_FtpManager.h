// Ui::FtpManager: the FTP settings dialog's widget set, as a form generator would write it.
// Main thread.
#pragma once

#include "platform/ambrel/TPresetBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

namespace Ui
{

// Holds plain pointers that are null until setupUi has run. The widgets become children of the
// dialog, which deletes them, so this class needs no destructor.
class FtpManager
{
public:
  QGridLayout* gridLayout = nullptr;
  QFormLayout* formLayout = nullptr;
  // The labels with numbers for names belong to the edit declared right after each: m_2000 to the
  // host, m_2001 to the user name, m_2002 to the password, m_2003 to the feed path.
  QLabel* m_2000 = nullptr;
  QLineEdit* m_ftpHost = nullptr;
  QLabel* m_2001 = nullptr;
  QLineEdit* m_ftpUsername = nullptr;
  QLabel* m_2002 = nullptr;
  QLineEdit* m_ftpPassword = nullptr;
  QCheckBox* m_ftpPassiveMode = nullptr;
  QLabel* m_2003 = nullptr;
  QLineEdit* m_ftpPath = nullptr;
  QLabel* m_labelftpAssUrl = nullptr;
  QLineEdit* m_ftpAssUrl = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Call it once, before any member is used. The parameter hides the class name inside the
  // function. Widgets are created in the order they appear, which Qt also takes as the default tab
  // order, so moving a block changes keyboard navigation.
  void setupUi(QDialog* FtpManager)
  {
    // A name the dialog already has is kept.
    if (FtpManager->objectName().isEmpty())
      FtpManager->setObjectName(QStringLiteral("FtpManager"));
    FtpManager->resize(393, 198);
    FtpManager->setSizeGripEnabled(true);
    gridLayout = new QGridLayout(FtpManager);
    // Created without a parent; addLayout below hands it to the grid.
    formLayout = new QFormLayout();
    formLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Takes the member pointers by reference, so that the new widgets end up in the members. The
    // buddy lets a mnemonic in the label's text move the focus to its edit.
    auto const row = [&](QLabel*& label, char const* labelName, QLineEdit*& edit, char const* editName)
    {
      label = new QLabel(FtpManager);
      label->setObjectName(QString::fromLatin1(labelName));
      edit = new QLineEdit(FtpManager);
      edit->setObjectName(QString::fromLatin1(editName));
      label->setBuddy(edit);
      formLayout->addRow(label, edit);
    };
    row(m_2000, "m_2000", m_ftpHost, "m_ftpHost");
    row(m_2001, "m_2001", m_ftpUsername, "m_ftpUsername");
    row(m_2002, "m_2002", m_ftpPassword, "m_ftpPassword");
    m_ftpPassword->setEchoMode(QLineEdit::Password);
    m_ftpPassiveMode = new QCheckBox(FtpManager);
    m_ftpPassiveMode->setObjectName(QStringLiteral("m_ftpPassiveMode"));
    // The cast selects the overload taking two widgets, which a bare nullptr would leave
    // ambiguous. The null label leaves the first column empty and puts the check box in line with
    // the edits.
    formLayout->addRow(static_cast<QWidget*>(nullptr), m_ftpPassiveMode);
    row(m_2003, "m_2003", m_ftpPath, "m_ftpPath");
    row(m_labelftpAssUrl, "m_labelftpAssUrl", m_ftpAssUrl, "m_ftpAssUrl");
    gridLayout->addLayout(formLayout, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_presetBox = new TPresetBox(FtpManager);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    // The box expands sideways and so takes the spare width, while the buttons stay at the right.
    m_presetBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalLayout->addWidget(m_presetBox);
    m_buttonBox = new QDialogButtonBox(FtpManager);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    horizontalLayout->addWidget(m_buttonBox);
    gridLayout->addLayout(horizontalLayout, 1, 0);

    // Must follow the creation of every widget, because it uses the pointers without testing them.
    // Until then the labels have no text.
    retranslateUi(FtpManager);
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, FtpManager, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, FtpManager, &QDialog::reject);
  }

  // Sets texts only and creates nothing, so it can run again after a change of language.
  void retranslateUi(QDialog* FtpManager)
  {
    // The context "FtpManager" is part of the key by which translations are found; renaming it
    // would lose them.
    auto const tr = [](char const* text) { return QCoreApplication::translate("FtpManager", text); };
    FtpManager->setWindowTitle(tr("FTP Settings"));
    m_2000->setText(tr("Host"));
    m_ftpHost->setWhatsThis(tr("This is the FTP address where the files are uploaded, for example "
                               "ftp.example.com."));
    m_2001->setText(tr("User Name"));
    m_ftpUsername->setWhatsThis(tr("User name to log into your own FTP site."));
    m_2002->setText(tr("Password"));
    m_ftpPassword->setWhatsThis(tr("The password to your user name."));
    m_ftpPassiveMode->setText(tr("Use Passive Mode"));
    m_ftpPassiveMode->setWhatsThis(
        tr("Leave this activated. Only change it if you experience problems with the FTP connection."));
    m_2003->setText(tr("Feed File Name (with Path)"));
    m_ftpPath->setWhatsThis(
        tr("This is the relative path and file name of the podcast as it should end up on the FTP site "
           "(extension .xml). Both are part of the final public Internet address of the podcast, so long "
           "names are best avoided. Example: podcasts/fantasticcast.xml, with the associated web site "
           "www.example.com/podcasts."));
    m_labelftpAssUrl->setText(tr("Associated Web Site (URL)"));
    m_ftpAssUrl->setWhatsThis(tr("Your own web site address, including the path to the feed."));
  }
};

} // namespace Ui
