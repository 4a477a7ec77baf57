// TTextVariableSet: the user's variables, the catalogue of automatic variables (93 rows, never
// sorted) and the text snippets, each as an item model. g_textVariableSet is the application-wide
// set; every TContextualVariableSet copies its lists. Main thread.
#pragma once

#include "platform/ambrel/TTableModel.h"
#include "source/variables/TTextVariable.h"

#include <QList>
#include <QStringListModel>

class TAutoSetting;
class TTaggedInputStream;
class TTaggedOutputStream;

// The user's variables: name, code and value, all editable.
class TUserVariablesModel : public TTableModel
{
  Q_OBJECT

public:
  explicit TUserVariablesModel(QObject* parent = nullptr);
  ~TUserVariablesModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  QVariant data(QModelIndex const& index, int role) const override;
  bool setData(QModelIndex const& index, QVariant const& value, int role) override;

  // A new user variable without name or code at row 0.
  void InsertEmptyVariable();
  void RemoveVariable(int row);

  QList<TTextVariable> const& GetVariables() const { return m_variables; }
  void SetVariables(QList<TTextVariable> const& variables);

private:
  QList<TTextVariable> m_variables;
};

// The catalogue of automatic variables, read-only: category (with its icon), name, code, value.
class TAutoVariablesModel : public TTableModel
{
  Q_OBJECT

public:
  explicit TAutoVariablesModel(QObject* parent = nullptr);
  ~TAutoVariablesModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  QVariant data(QModelIndex const& index, int role) const override;

  QList<TTextVariable> const& GetVariables() const { return m_variables; }
  void SetVariables(QList<TTextVariable> const& variables);

private:
  QList<TTextVariable> m_variables;
};

// The number of catalogue rows, and of those with a value function.
constexpr int kAutoVariableCatalogueSize = 93;
constexpr int kAutoVariableFunctionCount = 51;

class TTextVariableSet
{
public:
  // Builds the catalogue; no user variables, no snippets.
  TTextVariableSet();
  TTextVariableSet(TTextVariableSet const& other);
  TTextVariableSet& operator=(TTextVariableSet const& other);
  ~TTextVariableSet();

  // The group (tag, index): the user variables as "Var" (absent when there are none) and the
  // snippets as "sni".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // False, nothing changed, when the group is missing. Reads the older vector form "var" when it
  // holds items, else "Var". Outside bytes: items are read while their groups exist, at most
  // kMaxStoredItems, whatever count the file gives.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  TUserVariablesModel m_userVariables;
  TAutoVariablesModel m_autoVariables;
  QStringListModel m_snippets;
};

// The most items a stored list yields.
constexpr int kMaxStoredItems = 100000;

// The catalogue rows in order (kind 1, empty values, texts translated under "Variable").
QList<TTextVariable> BuildAutoVariableCatalogue();

// A list of variables as the group (tag, index): "cnt" and one "itm" group per item.
void WriteTextVariableList(QList<TTextVariable> const& list, TTaggedOutputStream& stream, char const* tag,
                           int index);
// Appends the items of the group; false when it is missing.
bool RestoreTextVariableList(QList<TTextVariable>& list, TTaggedInputStream& stream, char const* tag,
                             int index);
// The older vector form: "Siz", per item "IDS" and its group "E".
void WriteTextVariableVector(QList<TTextVariable> const& list, TTaggedOutputStream& stream, char const* tag,
                             int index);
bool RestoreTextVariableVector(QList<TTextVariable>& list, TTaggedInputStream& stream, char const* tag,
                               int index);

// Created when the settings load, destroyed when they are saved at quit; null in between otherwise.
extern TTextVariableSet* g_textVariableSet;
// g_textVariableSet, or while there is none (before the settings load) a set with the catalogue only.
TTextVariableSet const& GetTextVariableSet();

// The setting of "Preferences/VariablesAndSnippets.dat".
TAutoSetting& TextVariableSetSetting();
// Takes the edited set into g_textVariableSet and writes the file at once, changed or not. Variables
// without code, name and value are dropped and the rest sorted (TTextVariable::Compare); snippets are
// trimmed, blank ones dropped, and sorted ignoring case.
void CommitTextVariableSet(TTextVariableSet const& edited);
