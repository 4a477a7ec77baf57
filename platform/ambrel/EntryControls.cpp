#include "platform/ambrel/EntryControls.h"

#include "platform/ambrel/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QVariant>

#include <limits>

TDecimalNumberEditControl::TDecimalNumberEditControl(QWidget* parent) : QDoubleSpinBox(parent)
{
  setDecimals(0);
  setRange(0, std::numeric_limits<int>::max());
}

TDecimalNumberEditControl::~TDecimalNumberEditControl() = default;

void FollowRangeProperties(QDoubleSpinBox& entry)
{
  QVariant const min = entry.property("min");
  QVariant const max = entry.property("max");
  QVariant const decimals = entry.property("NumDecimals");
  if (decimals.isValid())
    entry.setDecimals(decimals.toInt());
  entry.setRange(min.isValid() ? min.toDouble() : entry.minimum(),
                 max.isValid() ? max.toDouble() : entry.maximum());
}

bool TDecimalNumberEditControl::event(QEvent* e)
{
  if (e->type() == QEvent::DynamicPropertyChange)
    FollowRangeProperties(*this);
  return QDoubleSpinBox::event(e);
}

TFileTitleControl::TFileTitleControl(QWidget* parent) : QLineEdit(parent) {}

TFileTitleControl::~TFileTitleControl() = default;

bool CheckWarnValidFileTitle(QWidget* parent, QString const& title, bool warn)
{
  static QString const kForbidden = QStringLiteral("/\\:*?\"<>|");
  bool valid = !title.trimmed().isEmpty() && title != QLatin1String(".") && title != QLatin1String("..");
  for (QChar c : title)
    if (kForbidden.contains(c) || c.unicode() < 32)
      valid = false;
  if (!valid && warn)
    ExclamMessage(QCoreApplication::translate("Ambrel", "The file name \"%1\" is not valid.").arg(title),
                  QString(), parent);
  return valid;
}

TFolderNameControl::TFolderNameControl(QWidget* parent) : QLineEdit(parent)
{
  connect(this, &QLineEdit::textChanged, this, &TFolderNameControl::SignalTextChanged);
}

TFolderNameControl::~TFolderNameControl() = default;

void TFolderNameControl::SetAssociatedFileTitleControl(TFileTitleControl* title, QString const& initialTitle)
{
  m_title = title;
  if (title)
    title->SetTitle(initialTitle);
}

TFileName TFolderNameControl::GetFileName() const
{
  QString const folder = GetFolder();
  QString const title = m_title ? m_title->GetTitle() : QString();
  if (folder.isEmpty() || title.isEmpty())
    return TFileName();
  return TFileName(QDir(folder).filePath(title));
}

bool TFolderNameControl::CheckWarnValid(bool warn)
{
  QString const folder = GetFolder();
  QFileInfo const info(folder);
  bool const valid = !folder.isEmpty() && (info.isDir() || (!info.exists() && QDir().mkpath(folder)));
  if (!valid && warn)
    ExclamMessage(QCoreApplication::translate("Ambrel", "The folder \"%1\" is not valid.").arg(folder),
                  QString(), this);
  return valid;
}

THyperLinkControl::THyperLinkControl(QWidget* parent) : QPushButton(parent)
{
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
}

THyperLinkControl::~THyperLinkControl() = default;
