// The factory a loaded library gives its host: what it is, which classes it offers, and the creation
// of an object of one class asked for one interface. Status results as in FUnknown.h.
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
struct PFactoryInfo
{
  char vendor[64];
  char url[256];
  char email[128];
  int32 flags;
};

struct PClassInfo
{
  // Unlimited number of instances.
  static constexpr int32 kManyInstances = 0x7FFFFFFF;

  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
};

class IPluginFactory : public FUnknown
{
public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  // The new object, asked for iid, with one reference; kNoInterface or kResultFalse otherwise.
  virtual tresult createInstance(TUID const cid, TUID const iid, void** object) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000010);
};

class IPluginFactory3 : public IPluginFactory
{
public:
  // The host's application object (IHostApplicationW); kept without a reference for the library's life.
  virtual tresult setHostContext(FUnknown* context) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000013);
};
} // namespace Tolvarine
