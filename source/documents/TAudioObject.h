// TAudioObject: the document base shared by audio file documents and montages, on the framework's
// TDocument: its sample format, the Master Section use flag and the flag of a temporary copy made for
// a render job. Main thread only.
#pragma once

#include "platform/ambrel/TDocument.h"
#include "source/documents/TSamplePattern.h"

class TAudioObject : public TDocument, public TSamplePattern
{
  Q_OBJECT

public:
  explicit TAudioObject(TDocManager* manager = nullptr);
  ~TAudioObject() override;

  bool GetUseMasterSection() const { return m_useMasterSection; }
  // When the value changes: stores it, emits SignalUseMasterSection and, while the document is being
  // played, asks the application to stop and play again ("_StopThenPlayAgain", asynchronously), so
  // that playback takes the new route. True when it changed.
  bool SetUseMasterSection(bool use);

  // A temporary copy of a document that a render job works on; deleted when the job ends.
  bool IsRenderCopy() const { return m_isRenderCopy; }
  void SetRenderCopy(bool renderCopy) { m_isRenderCopy = renderCopy; }

signals:
  void SignalUseMasterSection();

private:
  bool m_useMasterSection = true;
  bool m_isRenderCopy = false;
};
