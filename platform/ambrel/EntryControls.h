// The framework's entry controls of generated forms: a decimal number field, a file title field, a
// folder field that joins its folder with an associated title, and a flat link-like button. Ranges
// come from the dynamic properties a form sets ("min", "max", "NumDecimals"). Main thread only.
#pragma once

#include "core/files/TFileName.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// Gives the entry the range and decimals of its properties "min", "max" and "NumDecimals", as far as
// they are set: the forms set them after construction, so entries call it on each property change.
void FollowRangeProperties(QDoubleSpinBox& entry);

// A number entry whose range and decimals follow the properties "min", "max" and "NumDecimals".
class TDecimalNumberEditControl : public QDoubleSpinBox
{
  Q_OBJECT

public:
  explicit TDecimalNumberEditControl(QWidget* parent = nullptr);
  ~TDecimalNumberEditControl() override;

  int GetIntValue() const { return static_cast<int>(value()); }
  void SetIntValue(int v) { setValue(v); }

protected:
  bool event(QEvent* e) override;
};

// The title of a file, extension included.
class TFileTitleControl : public QLineEdit
{
  Q_OBJECT

public:
  explicit TFileTitleControl(QWidget* parent = nullptr);
  ~TFileTitleControl() override;

  QString GetTitle() const { return text().trimmed(); }
  void SetTitle(QString const& title) { setText(title); }
};

// True for a title that can name a file here (not empty, no separator, no reserved name); warns
// through the framework's message box when warn is set.
bool CheckWarnValidFileTitle(QWidget* parent, QString const& title, bool warn);

// A folder, joined with the title of an associated title control into a file name.
class TFolderNameControl : public QLineEdit
{
  Q_OBJECT

public:
  explicit TFolderNameControl(QWidget* parent = nullptr);
  ~TFolderNameControl() override;

  QString GetFolder() const { return text().trimmed(); }
  void SetFolder(QString const& folder) { setText(folder); }
  void SetAssociatedFileTitleControl(TFileTitleControl* title, QString const& initialTitle);
  // The folder joined with the associated title; empty when either is empty.
  TFileName GetFileName() const;
  // The folder exists (or can be created) and is a folder; warns when warn is set.
  bool CheckWarnValid(bool warn);

signals:
  void SignalTextChanged(QString const& text);

private:
  QPointer<TFileTitleControl> m_title;
};

// A flat button drawn as a link.
class THyperLinkControl : public QPushButton
{
  Q_OBJECT

public:
  explicit THyperLinkControl(QWidget* parent = nullptr);
  ~THyperLinkControl() override;
};
