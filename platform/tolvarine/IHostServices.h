// What a host offers a loaded library: its application object (names, version, folder, main window),
// the host class object that creates host services, the platform services (idle handlers, cursor,
// time, modifiers), a component factory over the library's own classes and a text result.
// Host objects live for the whole process; their reference operations do not count.
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
class IPluginFactory;

class IHostApplicationW : public FUnknown
{
public:
  virtual char16_t const* getName() = 0;
  virtual char16_t const* getVersion() = 0;
  virtual char16_t const* getBuild() = 0;
  // Copies the application folder with its terminating zero into buffer (capacity in char16_t);
  // kResultFalse, with an empty text, when it does not fit.
  virtual tresult getApplicationPath(char16_t* buffer, int32 capacity) = 0;
  virtual tresult getHostCode(char16_t* buffer) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000020);
};

class IHostApplicationA : public FUnknown
{
public:
  virtual char const* getName() = 0;
  virtual char const* getVersion() = 0;
  virtual char const* getBuild() = 0;
  // The 8-bit application folder, valid for the process's life.
  virtual tresult getApplicationPath(char const** path) = 0;
  // The native handle of the main window; kResultFalse with null when there is none.
  virtual tresult getMainWindow(void** handle) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000021);
};

// Creates host services by class identifier: IPlatform2, IComponentFactory, IMessenger (shared objects)
// and IMessage / IMessage2 (a new message with one reference).
class IHostClasses : public FUnknown
{
public:
  virtual tresult createClassInstance(TUID const cid, void** object) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000022);
};

// Called by the host's idle time on the thread that drives the library.
class IIdleHandler : public FUnknown
{
public:
  virtual void onIdle() = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000023);
};

class IPlatform : public FUnknown
{
public:
  virtual bool doUpdates() = 0;
  virtual tresult addIdleHandler(IIdleHandler* handler) = 0;
  virtual tresult removeIdleHandler(IIdleHandler* handler) = 0;
  virtual void setWaitCursor(bool on) = 0;
  virtual bool isWaitCursor() = 0;

  // The device library's identifier; plug-ins of other makers ask for 9E871847-F1AB-4776-A06C-6F945D7FDD4D.
  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000024);
};

class IPlatform2 : public IPlatform
{
public:
  virtual void reserved() = 0;
  virtual tresult beginPlugModal() = 0;
  virtual tresult beginPlugModal2() = 0;
  virtual tresult endPlugModal() = 0;
  virtual bool isInModalMode() = 0;
  virtual void sleep(int32 milliseconds) = 0;
  virtual uint32 getTicks() = 0;
  virtual bool isQuitting() = 0;
  virtual bool hasActiveWindow() = 0;
  virtual bool isMainThread() = 0;
  virtual bool isStartingUp() = 0;
  // 1 Shift, 2 Alt, 4 Control, 8 Meta.
  virtual int32 getModifiers() = 0;
  virtual tresult waitDoubleClick() = 0;
  virtual tresult waitDrag() = 0;
  virtual int32 getVersion() = 0;

  // The device library's identifier; plug-ins of other makers ask for 1BC82887-0EE8-4A33-8981-D81E7B58EC93.
  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000025);
};

// The library's own classes as the host sees them, by category and name (8-bit texts).
class IComponentFactory : public FUnknown
{
public:
  virtual int32 countClasses(char const* category) = 0;
  // Valid until the next call; empty or null when there is no such class.
  virtual char const* getClassName(char const* category, int32 index) = 0;
  virtual FUnknown* createClassInstance(char const* category, char const* name) = 0;
  // Gives back an object of createClassInstance; the module's remaining uses, 0 when none are counted.
  virtual int32 releaseInstance(FUnknown* object) = 0;
  // Describes the classes of a factory the host loaded; kResultOk, or kInvalidArgument for a factory
  // of no module it knows.
  virtual tresult addFactoryClasses(IPluginFactory* factory, FUnknown* information) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000026);
};

// A text the library hands back to its caller (an error description, for instance).
class IStringResult : public FUnknown
{
public:
  virtual void setText(char const* text) = 0;

  static constexpr FUID iid = MakeFuid(Vst3Ids::kIStringResult);
};
} // namespace Tolvarine
