/*
 * Turns a typed title into the path of a preset file. InitPresetBox sets the folder and must run
 * before the path is asked for; Return in the entry emits the same path that GetResultFileName
 * gives.
 */
#include "platform/ambrel/TSavePresetBox.h"

#include "platform/ambrel/TLineEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

TSavePresetBox::TSavePresetBox(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(tr("Name:"), this);
  m_title = new TLineEdit(this);
  m_title->setObjectName("m_title");
  label->setBuddy(m_title);
  layout->addWidget(label);
  layout->addWidget(m_title, 1);
  connect(m_title, &QLineEdit::returnPressed, this,
          [this]
          {
            QString const file = GetResultFileName();
            if (!file.isEmpty())
              emit SignalUserHasSelectedFileName(file);
          });
}

TSavePresetBox::~TSavePresetBox() = default;

void TSavePresetBox::InitPresetBox(QString const& rootFolder, QString const& fileName, QString const& title,
                                   QString const& frameworkData, QCheckBox* shortcut, int action)
{
  m_rootFolder = rootFolder;
  m_frameworkData = frameworkData;
  m_action = action;
  // A given title wins; otherwise the file name supplies it without folder and last suffix, so
  // "Warm.v2.dat" shows as "Warm.v2".
  m_title->setText(!title.isEmpty() || fileName.isEmpty() ? title : QFileInfo(fileName).completeBaseName());
  if (shortcut)
    shortcut->setEnabled(true);
}

QString TSavePresetBox::GetResultFileName() const
{
  QString const title = m_title->text().trimmed();
  // A title of spaces alone counts as none, so Return then emits no signal.
  if (title.isEmpty())
    return QString();
  return QDir(m_rootFolder).filePath(title + QStringLiteral(".dat"));
}
