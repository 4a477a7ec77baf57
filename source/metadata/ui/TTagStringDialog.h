// TTagStringDialog: "File Attributes", the modal dialog that edits a tag set (the Vorbis comments of
// an output format) through a table of tag fields, one row per field: its description and its value.
// It works on a copy and hands it to its target only when accepted. Main thread only.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/TDialog.h"
#include "source/codecs/vorbiscomments/FileTags.h"

#include <vector>

class QDialogButtonBox;
class QGridLayout;
class QTableWidget;
class QToolButton;

namespace Ui
{
// The dialog's form, built in code.
struct GenericFileTags
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QGridLayout* gridLayout = nullptr;
  QTableWidget* m_list = nullptr;
  QToolButton* m_autoTitle = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TTagStringDialog : public TDialog, public Ui::GenericFileTags
{
  Q_OBJECT

public:
  // The rows end with the table's end row; rows, target and context outlive the dialog.
  TTagStringDialog(QWidget* parent, TTagStringSet<char16_t>* target, TFileTagRow const* rows,
                   ShAbstractContextData const& context);
  ~TTagStringDialog() override;

  void UpdateControls() override {}
  // The table into the working set: every non-empty value, trimmed of spaces and tabs.
  void SaveData() override;
  void accept() override;

public slots:
  void _AutoTitle();

private:
  void FillTable();

  TTagStringSet<char16_t> m_set;
  TTagStringSet<char16_t>* m_target = nullptr;
  TFileTagRow const* m_rows = nullptr;
  int m_rowCount = 0;
  // The field (index into the rows) each table row shows; a repeated field has several.
  std::vector<int> m_fieldOfRow;
  ShAbstractContextData m_context;
};

// Runs the dialog over a copy of current; true when the user accepted a change, which then is in
// result (result untouched otherwise).
bool EditFileTags(QWidget* parent, TFileTagRow const* rows, TTagStringSet<char16_t> const& current,
                  TTagStringSet<char16_t>* result, ShAbstractContextData const& context);

// The codec dialog table's entry: finds the window of the id (0: the active window) and the text
// variables of the output being edited, then runs EditFileTags.
bool EditFileTagsOfWindow(quintptr windowId, TFileTagRow const* rows, TTagStringSet<char16_t> const& current,
                          TTagStringSet<char16_t>* result);
