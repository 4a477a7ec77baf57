// TPodcastView: the editor window of a podcast document. Main thread only. Not built yet: the view
// shows nothing of the podcast; it exists so that view activation and the signaller can work with it.
// The framework opens podcasts in it (the view kind "Podcast").
#pragma once

#include "platform/ambrel/TView.h"

class TPodcastDoc;

class TPodcastView : public TView
{
  Q_OBJECT

public:
  explicit TPodcastView(TPodcastDoc* podcast, QWidget* parent = nullptr);
  ~TPodcastView() override;

  // Set by the first change of a burst, cleared when the main fields are saved: a burst saves once.
  bool IsMainChangePending() const { return m_mainChangePending; }
  void SetMainChangePending(bool pending) { m_mainChangePending = pending; }
  // Above 0 while an item is loaded into the editors; nothing is saved then.
  int GetLoadingDepth() const { return m_loadingDepth; }
  void RaiseLoadingDepth() { ++m_loadingDepth; }
  void LowerLoadingDepth() { --m_loadingDepth; }

signals:
  // The fields of row iItem changed; tab 0 is the main page.
  void SignalChange(int iItem, int tab);

private:
  bool m_mainChangePending = false;
  int m_loadingDepth = 0;
};
