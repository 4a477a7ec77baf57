// TContextualVariableSet: the text variables for one context (a document, or a source and a
// destination file name with a sample pattern): copies of the user variables and snippets, and the
// catalogue of automatic variables with each value computed for this context. A snapshot: values
// change only through SetDocument, SetContext and Update. Codes typed into texts stay as typed: the
// Resolve operations change nothing. Main thread; never shared between threads.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "source/documents/TDocumentVariableContext.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/variables/TTextVariable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TDocument;
class TTime;
class TTextVariableSet;
class THintMenu;
template<class T> class TString;

class TContextualVariableSet : public TAbstractContextData
{
public:
  // File-name mode 1: the values go into a file name (colons of dates and times become points).
  // Without a document the pattern (the default stereo 16-bit 44100 Hz one when null) is used.
  TContextualVariableSet(int fileNameMode, TTextVariableSet const& variables, TDocument const* document,
                         TSamplePattern const* pattern, TFileName const& destination);
  TContextualVariableSet(int fileNameMode, TTextVariableSet const& variables, TFileName const& source,
                         TFileName const& destination, TSamplePattern const& pattern);
  TContextualVariableSet(TContextualVariableSet const& other) = default;
  // Takes the other's context and lists without recomputing.
  TContextualVariableSet& operator=(TContextualVariableSet const& other);
  ~TContextualVariableSet() override;

  void SetDocument(TDocument const* document, TSamplePattern const* pattern);
  void SetContext(TDocumentVariableContext const& context);
  // Recomputes every automatic value; the user variables and snippets stay.
  void Update() override;
  // "Custom Variables" and "Auto Variables" (each code shown with its value) and "Text Snippets",
  // each ending with its command of the variables dialog.
  QList<THintSubMenu> GetHintSubMenus() const override;
  // Keys "%Word%" give their value to the user variables of that code, or add one; other keys are
  // skipped.
  void MergeUserVariables(QHash<QString, QString> const& values);

  // Texts keep their codes: these return them unchanged.
  TString<char> ResolveText(TString<char> const& text) const;
  bool ResolveText(QString& text, int mode) const;
  bool ResolveTexts(QStringList const& texts) const;
  bool ResolveBytes(QByteArray& value) const;

  int GetFileNameMode() const { return m_fileNameMode; }
  TSamplePattern const& GetSamplePattern() const { return m_pattern; }
  TDocumentVariableContext const& GetContext() const { return m_context; }
  QList<TTextVariable> const& GetAutoVariables() const { return m_autoVariables; }

private:
  TSamplePattern m_pattern;
  TDocumentVariableContext m_context;
  QList<TTextVariable> m_userVariables;
  QList<TTextVariable> m_autoVariables;
  QStringList m_snippets;
  int m_fileNameMode = 0;
};

// The value of an automatic code for the set; empty for a code without a value function.
QString GetAutoVariableValue(TContextualVariableSet const& set, QString const& code);
// Fills the process-wide table of value functions (51 codes).
void InitAutoVariableTable();
// The date texts of "@Date1@" .. "@Date14@": index 200 .. 213; any other index gives the first form.
QString GetCurrentDateText(int index);

// The time the date and time values read; tests replace the clock (null restores the machine's).
TTime GetVariablesClockTime();
void SetVariablesClock(TTime (*clock)());

// Refreshes the values of a variable set handed with a hint menu when the flags have 0x10.
void RefreshHintMenuContext(void* ignored, THintMenu* menu, int flags, ShAbstractContextData* context);
