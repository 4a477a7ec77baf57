// TDspUnit: the base of every owner of a plug-in chain (clips and tracks), here in its least form:
// the owner's kind, the bypass-all value and the stored group of the chain, without slots yet (no
// unit holds a plug-in). The owner supplies its name, its document and what a slot event means.
// Main thread only.
#pragma once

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

  // The chain under the tag: the group is always written; it holds the slot list "eff" only when a
  // slot holds a plug-in.
  void SaveSlots(TTaggedOutputStream& stream, char const* tag) const;
  void LoadSlots(TTaggedInputStream& stream, char const* tag);

  // Non-zero: the renderer skips the chain ("bpa").
  int32_t m_bypassAll = 0;

private:
  int32_t m_unitKind = 0;
};
