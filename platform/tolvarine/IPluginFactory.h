// The factory a loaded library gives its host: what it is, which classes it offers, and the creation
// of an object of one class asked for one interface. Status results as in FUnknown.h.
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
struct PFactoryInfo
{
  enum FactoryFlags : int32
  {
    kUnicode = 1 << 4 // the class information is also offered in UTF-16
  };
  char vendor[64];
  char url[256];
  char email[128];
  int32 flags;
};
static_assert(sizeof(PFactoryInfo) == 452, "PFactoryInfo as modules lay it out");

struct PClassInfo
{
  // Unlimited number of instances.
  static constexpr int32 kManyInstances = 0x7FFFFFFF;

  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
};
static_assert(sizeof(PClassInfo) == 116, "PClassInfo as modules lay it out");

struct PClassInfo2
{
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
  uint32 classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440, "PClassInfo2 as modules lay it out");

struct PClassInfoW
{
  TUID cid;
  int32 cardinality;
  char category[32];
  char16_t name[64];
  uint32 classFlags;
  char subCategories[128];
  char16_t vendor[64];
  char16_t version[64];
  char16_t sdkVersion[64];
};
static_assert(sizeof(PClassInfoW) == 696, "PClassInfoW as modules lay it out");

// The extended record in its Unicode form: the 8-bit texts widen byte by byte within their fields
// (a full field stays unterminated, as in the 8-bit record).
inline void convertClassInfoToUnicode(PClassInfoW& unicode, PClassInfo2 const& info)
{
  auto widen = [](char16_t* field, char const* text, int32 size)
  {
    int32 i = 0;
    for (; i < size && text[i]; ++i)
      field[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    for (; i < size; ++i)
      field[i] = 0;
  };
  for (int32 i = 0; i < 16; ++i)
    unicode.cid[i] = info.cid[i];
  unicode.cardinality = info.cardinality;
  for (int32 i = 0; i < 32; ++i)
    unicode.category[i] = info.category[i];
  widen(unicode.name, info.name, 64);
  unicode.classFlags = info.classFlags;
  for (int32 i = 0; i < 128; ++i)
    unicode.subCategories[i] = info.subCategories[i];
  widen(unicode.vendor, info.vendor, 64);
  widen(unicode.version, info.version, 64);
  widen(unicode.sdkVersion, info.sdkVersion, 64);
}

class IPluginFactory : public FUnknown
{
public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  // The new object, asked for iid, with one reference; kNoInterface or kResultFalse otherwise.
  virtual tresult createInstance(TUID const cid, TUID const iid, void** object) = 0;

  static constexpr FUID iid = MakeFuid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};

class IPluginFactory2 : public IPluginFactory
{
public:
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

  static constexpr FUID iid = MakeFuid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};

class IPluginFactory3 : public IPluginFactory2
{
public:
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  // The host's application object (IHostApplicationW); kept without a reference for the library's life.
  virtual tresult setHostContext(FUnknown* context) = 0;

  static constexpr FUID iid = MakeFuid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
};
} // namespace Tolvarine
