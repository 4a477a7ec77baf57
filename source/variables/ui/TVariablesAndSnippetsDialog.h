// TVariablesAndSnippetsDialog: edits the user's variables and text snippets on a private copy of
// g_textVariableSet and shows the automatic variables with their values for the active audio document.
// A modal dialog or a page embedded in the options; the edits reach g_textVariableSet and
// "Preferences/VariablesAndSnippets.dat" only when it commits. Main thread.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/TDialog.h"
#include "source/variables/TTextVariableConfig.h"
#include "source/variables/TTextVariableSet.h"
#include "source/variables/ui/Ui_VariablesAndSnippets.h"

#include <QByteArray>

class TVariablesAndSnippetsDialog : public TDialog, public Ui::VariablesAndSnippets
{
  Q_OBJECT

public:
  // The action's name picks the tab: "ActEditAutoVariables" the automatic variables,
  // "ActEditTextSnippets" the snippets, any other the user's variables.
  TVariablesAndSnippetsDialog(QWidget* parent, BEmbeddedDialog embedded, QByteArray const& actionName);
  ~TVariablesAndSnippetsDialog() override;

  void UpdateControls() override {}
  // The preset mirrors the edited variables already: saving it commits nothing.
  void CommitControls() override {}
  void CommitConfig() override { CommitChanges(); }
  // The edited set into g_textVariableSet, written to its file at once, changed or not.
  void CommitChanges();

  ShAbstractContextData const& GetContext() const { return m_context; }

public slots:
  void _UserDataChange();
  void _AddVariable();
  void _AddSnippet();
  void _RemoveVariable();
  void _RemoveSnippet();
  void _LoadedPreset(TAbstractPreset::EType type, EPresetLoadContexts contexts);
  void _UserVariableSelectionChanged();
  void _SnippetSelectionChanged();

private:
  TTextVariableSet m_editedSet;
  ShAbstractContextData m_context;
  TTextVariableConfig m_preset;
  TTextVariableSet* m_edited = nullptr;
};
