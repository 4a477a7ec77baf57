// TWaveViewMemento (the window memento; its file name stays clear of the view headers, as it is
// headless): the state of an audio file editor window written with it and given to the window
// that reopens the document: splitter heights, whether the panes follow each other, and each pane's
// surface memento. Class -1, "Wave". Values; one thread at a time.
#pragma once

#include "platform/ambrel/TViewMemento.h"
#include "source/waveeditor/TWaveSceneMemento.h"

#include <QByteArray>

class TWaveViewMemento : public TViewMemento
{
public:
  TWaveViewMemento() = default;
  TWaveViewMemento(TWaveViewMemento const&) = default;
  TWaveViewMemento& operator=(TWaveViewMemento const&) = default;

  TViewMemento* Clone() const override { return new TWaveViewMemento(*this); }
  bool GetClassId(int* id, char typeName[5]) const override;
  // Inside the caller's group (tag, index): the base state, "mvh", "ovh", "sla", then the groups "mvm"
  // and "avm", each holding one group "wsm"; a missing tag keeps the field.
  void WriteState(TTaggedOutputStream& stream, long argument, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index) override;

  // The tagged bytes a document memento keeps for its window, and back; false (unchanged) when the
  // bytes are no memento.
  QByteArray ToBytes() const;
  bool FromBytes(QByteArray const& bytes);

  bool operator==(TWaveViewMemento const& o) const
  {
    return m_mainHeight == o.m_mainHeight && m_overviewHeight == o.m_overviewHeight &&
           m_syncViews == o.m_syncViews && m_mainMemento == o.m_mainMemento &&
           m_overviewMemento == o.m_overviewMemento;
  }

  int m_mainHeight = 200;              // "mvh"
  int m_overviewHeight = 80;           // "ovh"
  bool m_syncViews = false;            // "sla"
  TWaveSceneMemento m_mainMemento;     // "mvm"
  TWaveSceneMemento m_overviewMemento; // "avm"
};
