/*
 * Binds the form's views directly to the models of m_editedSet, so an edit in a view lands in that
 * copy without a separate transfer step. The variables also travel through m_preset:
 * _UserDataChange copies them from the model to the preset, and _LoadedPreset copies them back
 * from the preset to the model. CommitChanges hands the whole copy to CommitTextVariableSet. The
 * constructor has to build the widgets first, then attach the models, then connect to the
 * selection models that attaching creates.
 */
#include "source/variables/ui/TVariablesAndSnippetsDialog.h"

#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TLineEditItemDelegate.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/variables/TContextualVariableSet.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <memory>

namespace
{
// Row heights come from the vertical header even while it is hidden, so its sizes are set here:
// each row gets the smallest section height the header allows.
void SetUpTable(QTableView* view)
{
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->horizontalHeader()->setHighlightSections(false);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->verticalHeader()->minimumSectionSize());
  view->verticalHeader()->hide();
}
} // namespace

// The context is built from the application's set, not from m_editedSet, so it does not follow
// edits made in the dialog.
TVariablesAndSnippetsDialog::TVariablesAndSnippetsDialog(QWidget* parent, BEmbeddedDialog embedded,
                                                         QByteArray const& actionName)
    : TDialog(parent, embedded,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_editedSet(GetTextVariableSet()),
      m_context(std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(),
                                                         GetActiveOrLastAudioObject(), nullptr, TFileName())),
      m_edited(&m_editedSet)
{
  // Creates the widgets that the following lines dereference, so it must come first.
  setupUi(this);
  // setupUi has just filled the label with the translated text and its placeholder, so the
  // application's name can go in only now.
  label->setText(
      label->text().replace(QLatin1String("$APP_NAME$"), QGuiApplication::applicationDisplayName()));
  SetLabelsWhatsThis(this, false);
  if (g_guiApp)
    setWindowIcon(g_guiApp->GetTextVariablesIcon());
  if (embedded)
  {
    // An embedded page is committed from outside through CommitConfig, so its own buttons are
    // hidden.
    m_buttonBox->hide();
    setSizeGripEnabled(false);
  }
  else
  {
    SetCommonButtonIcons(m_buttonBox);
  }
  m_presetBox->Init(this, &m_preset, true);
  connect(m_presetBox, &TPresetBox::SignalLoadedPreset, this, &TVariablesAndSnippetsDialog::_LoadedPreset);

  SetUpTable(m_userVariablesView);
  m_userVariablesView->setModel(&m_edited->m_userVariables);
  // setModel gives the view a new selection model, so this connection has to follow it; the same
  // holds for the snippets below.
  connect(m_userVariablesView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TVariablesAndSnippetsDialog::_UserVariableSelectionChanged);
  // Columns count from 0 as name, code, value, so 2 is the value.
  m_userVariablesView->setItemDelegateForColumn(
      2, new TLineEditItemDelegate(m_userVariablesView, true, m_context));

  // m_context was created as a TContextualVariableSet in the initialiser list, which makes the
  // downcast below valid.
  SetUpTable(m_autoVariablesView);
  // This context's values, not the catalogue's empty ones.
  m_edited->m_autoVariables.SetVariables(
      static_cast<TContextualVariableSet const&>(*m_context).GetAutoVariables());
  m_autoVariablesView->setModel(&m_edited->m_autoVariables);

  m_snippets->setModel(&m_edited->m_snippets);
  connect(m_snippets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TVariablesAndSnippetsDialog::_SnippetSelectionChanged);

  connect(m_addVariable, &QToolButton::clicked, this, &TVariablesAndSnippetsDialog::_AddVariable);
  connect(m_removeVariable, &QToolButton::clicked, this, &TVariablesAndSnippetsDialog::_RemoveVariable);
  connect(m_addSnippet, &QToolButton::clicked, this, &TVariablesAndSnippetsDialog::_AddSnippet);
  connect(m_removeSnippet, &QToolButton::clicked, this, &TVariablesAndSnippetsDialog::_RemoveSnippet);

  // Called by hand once to fill the preset and set the remove buttons' first state.
  _UserDataChange();
  _UserVariableSelectionChanged();
  _SnippetSelectionChanged();
  // Covers edits of a cell. Qt reports inserted and removed rows through other signals, so the add
  // and remove slots call _UserDataChange themselves.
  connect(&m_edited->m_userVariables, &QAbstractItemModel::dataChanged, this,
          &TVariablesAndSnippetsDialog::_UserDataChange);

  if (actionName == "ActEditAutoVariables")
    m_tabs->setCurrentIndex(1);
  else if (actionName == "ActEditTextSnippets")
    m_tabs->setCurrentIndex(2);
  else
    m_tabs->setCurrentIndex(0);
}

TVariablesAndSnippetsDialog::~TVariablesAndSnippetsDialog() = default;

void TVariablesAndSnippetsDialog::CommitChanges()
{
  CommitTextVariableSet(*m_edited);
}

void TVariablesAndSnippetsDialog::_UserDataChange()
{
  m_preset.m_variables = m_edited->m_userVariables.GetVariables();
  UpdateTitle();
}

void TVariablesAndSnippetsDialog::_AddVariable()
{
  // Drops open editors and the selection before the rows move: the variable at row 0 becomes row
  // 1.
  m_userVariablesView->reset();
  m_edited->m_userVariables.InsertEmptyVariable();
  QModelIndex const first = m_edited->m_userVariables.index(0, 0);
  m_userVariablesView->scrollTo(first);
  // Selecting the new row emits selectionChanged, which enables the remove button.
  m_userVariablesView->setCurrentIndex(first);
  _UserDataChange();
}

void TVariablesAndSnippetsDialog::_AddSnippet()
{
  m_snippets->reset();
  m_edited->m_snippets.insertRows(0, 1);
  QModelIndex const first = m_edited->m_snippets.index(0, 0);
  m_snippets->scrollTo(first);
  m_snippets->setCurrentIndex(first);
  m_snippets->edit(first);
  // No snippet goes into the preset; for this edit the call matters for its UpdateTitle.
  _UserDataChange();
}

void TVariablesAndSnippetsDialog::_RemoveVariable()
{
  QModelIndexList const selected = m_userVariablesView->selectionModel()->selectedIndexes();
  // first() needs a non-empty list, so without a selection nothing is removed.
  if (selected.isEmpty())
    return;
  m_edited->m_userVariables.RemoveVariable(selected.first().row());
  _UserDataChange();
}

void TVariablesAndSnippetsDialog::_RemoveSnippet()
{
  QModelIndexList const selected = m_snippets->selectionModel()->selectedIndexes();
  if (selected.isEmpty())
    return;
  m_edited->m_snippets.removeRows(selected.first().row(), 1);
  _UserDataChange();
}

void TVariablesAndSnippetsDialog::_LoadedPreset(TAbstractPreset::EType, EPresetLoadContexts)
{
  // Every load the box reports is a preset whose variables replace the edited ones.
  m_userVariablesView->reset();
  m_edited->m_userVariables.SetVariables(m_preset.m_variables);
}

void TVariablesAndSnippetsDialog::_UserVariableSelectionChanged()
{
  m_removeVariable->setEnabled(m_userVariablesView->selectionModel()->hasSelection());
}

void TVariablesAndSnippetsDialog::_SnippetSelectionChanged()
{
  m_removeSnippet->setEnabled(m_snippets->selectionModel()->hasSelection());
}
