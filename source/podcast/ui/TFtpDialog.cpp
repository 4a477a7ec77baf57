/*
 * Shows a copy of the FTP settings in a form and writes the fields back into that copy.
 * UpdateControls carries settings to widgets, SaveData widgets to settings. EditFtpSettings runs
 * the dialog modally and takes the copy over only after OK, so cancelling leaves the caller's
 * settings alone.
 */
#include "source/podcast/ui/TFtpDialog.h"

#include "platform/ambrel/MessageBoxes.h"

#include <QPushButton>

namespace
{
QString FromLatin1(TString<char> const& text)
{
  return QString::fromLatin1(text.c_str(), text.GetLength());
}

TString<char> ToLatin1(QString const& text)
{
  return TString<char>(text.toLatin1());
}
} // namespace

TFtpDialog::TFtpDialog(QWidget* parent, TFtpConfig const& config)
    : TDialog(parent, EStandaloneDialog,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_config(config)
{
  setupUi(this);
  // The preset is the dialog's own member, so the pointer stays good as long as the dialog lives.
  SetEditedPreset(&m_config);
  SetLabelsWhatsThis(this, false);
  m_buttonBox->button(QDialogButtonBox::Ok)->setFocus();
  SetCommonButtonIcons(m_buttonBox);
  SetFixedHeight();
  m_presetBox->hide();
  // Comes after setupUi, which creates the widgets that are filled here.
  UpdateControls();
}

TFtpDialog::~TFtpDialog() = default;

void TFtpDialog::UpdateControls()
{
  TScopedUpdate const update(*this);
  // Blocked signals keep this filling from looking like input by the user; the same holds for each
  // text field below.
  QSignalBlocker const blockPassive(m_ftpPassiveMode);
  m_ftpPassiveMode->setChecked(m_config.m_passiveMode);
  struct
  {
    QLineEdit* edit;
    TString<char> const& text;
  } const fields[] = {{m_ftpHost, m_config.m_host},
                      {m_ftpUsername, m_config.m_userName},
                      {m_ftpPassword, m_config.m_password},
                      {m_ftpPath, m_config.m_fileName},
                      {m_ftpAssUrl, m_config.m_url}};
  for (auto const& field : fields)
  {
    QSignalBlocker const block(field.edit);
    field.edit->setText(FromLatin1(field.text));
  }
}

void TFtpDialog::SaveData()
{
  m_config.m_passiveMode = m_ftpPassiveMode->isChecked();
  m_config.m_host = ToLatin1(m_ftpHost->text());
  m_config.m_userName = ToLatin1(m_ftpUsername->text());
  m_config.m_password = ToLatin1(m_ftpPassword->text());
  // Only the path is normalized: "my casts\feed.xml" is stored as "my_casts/feed.xml".
  QString path = m_ftpPath->text();
  path.replace(QLatin1Char(' '), QLatin1Char('_'));
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  m_config.m_fileName = ToLatin1(path);
  m_config.m_url = ToLatin1(m_ftpAssUrl->text());
}

void TFtpDialog::CommitConfig()
{
  m_config.SaveAsLastUsed(m_presetBox);
}

bool EditFtpSettings(QWidget* parent, TFtpConfig& config, bool mustBeValid)
{
  // Without mustBeValid the dialog appears even when the settings are complete.
  if (mustBeValid && config.IsValid())
    return true;
  TFtpDialog dialog(parent, config);
  int const result = dialog.exec();
  // Without a window manager that hands activation back, the closed dialog leaves no window active,
  // and the next key or click of the user would only activate the window instead of being the
  // command it is.
  if (QWidget* const window = parent ? parent->window() : nullptr;
      window && window->isVisible() && !window->isActiveWindow())
    window->activateWindow();
  if (result != QDialog::Accepted)
    return false;
  // Assigned before the check, so a refused entry is kept in the settings and shows again when the
  // dialog is next opened with them.
  config = dialog.GetConfig();
  if (mustBeValid && !config.IsValid())
  {
    StopMessage(QCoreApplication::translate(
                    "FtpManager", "The FTP configuration is not valid. All fields must be properly set."),
                QString(), parent);
    return false;
  }
  return true;
}
