// TContextualVariableSet: the values of the automatic text variables for one document or file (its
// source file name and sample pattern). The variables themselves are not expanded yet. Main thread.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "source/documents/base/TSamplePattern.h"

#include <QByteArray>
#include <QString>

class TAudioObject;
class TUserVariablesModel;

class TContextualVariableSet : public TAbstractContextData
{
public:
  // The pattern, when null, is the document's.
  TContextualVariableSet(int flag, TUserVariablesModel* model, TAudioObject const* document,
                         TSamplePattern const* pattern, QString const& destination);

  // Expands the variables of the text in place; true when it changed. Nothing is expanded yet.
  bool ExpandText(QByteArray& text) const;

  QString const& GetSourceFileName() const { return m_sourceFileName; }
  TSamplePattern const& GetSamplePattern() const { return m_pattern; }
  QString const& GetDestination() const { return m_destination; }
  int GetFlag() const { return m_flag; }
  TUserVariablesModel* GetUserVariables() const { return m_model; }

private:
  int m_flag = 0;
  TUserVariablesModel* m_model = nullptr;
  QString m_sourceFileName;
  TSamplePattern m_pattern;
  QString m_destination;
};
