// TWaveMemento: the document memento of an audio file document: selection, edit channels, edit cursor
// and the saved states of the editor view's panes, which the framework keeps for each open or recently
// closed document and hands back when the document opens again. Shared through QSharedPointer; the
// snapshots are shared between copies until one changes. One thread at a time.
#pragma once

#include "platform/ambrel/TDocMemento.h"
#include "source/documents/TWaveControlSnapshot.h"
#include "source/documents/base/FrameTypes.h"

#include <QSharedPointer>
#include <QVector>

class TWave;

// The identifier of the audio file document factory.
extern char const kWaveFactoryId[];

class TWaveMemento : public TDocMemento
{
public:
  TWaveMemento();
  TWaveMemento(TWaveMemento const& other) = default;
  // The state of the document.
  explicit TWaveMemento(TWave const& document);
  ~TWaveMemento() override;

  TDocMemento* Clone() const override;
  // Class id -1, "Wave".
  bool GetClassId(int* id, char typeName[5]) const override;
  // Inside the group tag/index: the framework's part, "lft", "rig", "car", "cch" and, when there are
  // snapshots, the group "snp".
  void WriteState(TTaggedOutputStream& stream, long argument, char const* tag, int index) const override;
  // False (and nothing changed) without the group; a value that is absent keeps the field.
  bool RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index) override;

  int64_t selectionStart = -1;
  int64_t selectionEnd = -1;
  int64_t editChannels = 3;
  int64_t cursor = 0;
  QVector<TWaveControlSnapshot> snapshots;
};

using TWaveMementoRef = QSharedPointer<TWaveMemento>;

// Nothing without snapshots; else the group "snp" with "cnt" and one "itm" per snapshot.
void WriteSnapshots(QVector<TWaveControlSnapshot> const& snapshots, TTaggedOutputStream& stream,
                    long argument, char const* tag, int index);
// Empties the vector, then reads the group's snapshots in order, up to the first that is missing.
bool ReadSnapshots(QVector<TWaveControlSnapshot>& snapshots, TTaggedInputStream& stream, long argument,
                   char const* tag, int index);
