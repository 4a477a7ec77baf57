// TDspUnit: the base of every owner of a plug-in chain (clips and tracks), here in its least form:
// the owner's kind, the bypass-all value and the stored group of the chain, without slots yet (no
// unit holds a plug-in). The stored chain is kept as read and written back unchanged, so that a
// save loses no plug-in. The owner supplies its name, its document and what a slot event means.
// Main thread only.
#pragma once

#include "core/files/TStoredGroup.h"

#include <QString>

#include <cstdint>

class TDocument;
class TTaggedInputStream;
class TTaggedOutputStream;

class TDspUnit
{
public:
  // The kind chooses the editor context of the chain's plug-ins: clips give 0, tracks 1, the
  // montage output 2.
  explicit TDspUnit(int32_t kind) : m_unitKind(kind) {}
  TDspUnit(TDspUnit const&) = default;
  TDspUnit& operator=(TDspUnit const&) = default;
  virtual ~TDspUnit();

  virtual QString GetUnitName(int flags) const = 0;
  virtual TDocument* GetOwnerDocument() const = 0;
  virtual void OnSlotEvent(int event, long slotId) = 0;

  int32_t GetUnitKind() const { return m_unitKind; }
  // Slots that hold a plug-in.
  int CountPlugins() const { return 0; }
  // Instantiates (or, with false, deactivates) the plug-ins of the chain; either way the owner's
  // document hears event 61 through the owner.
  void CreatePluginInstances(bool create);

  // The chain under the tag: the group is always written, holding what was read into it (the slot
  // list "eff" of a stored chain).
  void SaveSlots(TTaggedOutputStream& stream, char const* tag) const;
  void LoadSlots(TTaggedInputStream& stream, char const* tag);

  // Non-zero: the renderer skips the chain ("bpa").
  int32_t m_bypassAll = 0;

private:
  int32_t m_unitKind = 0;
  TStoredGroup m_storedChain;
};
