// Messages from a library to its host: a message is an identifier with named attributes, posted
// through the host messenger to a receiver and delivered later on the thread that drives the library.
// Messages are reference counted; the messenger delivers and then releases them.
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
class IMessage : public FUnknown
{
public:
  virtual bool isMessage(char const* id) = 0;
  virtual char const* getMessageID() = 0;
  virtual void setMessageID(char const* id) = 0;
  virtual tresult setInt(char const* name, int64 value) = 0;
  virtual tresult getInt(char const* name, int64* value) = 0;
  virtual tresult setFloat(char const* name, double value) = 0;
  virtual tresult getFloat(char const* name, double* value) = 0;
  virtual tresult setString8(char const* name, char const* text) = 0;
  // Valid until the next text getter of the same kind on this message; null when absent.
  virtual char const* getString8(char const* name) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000030);
};

class IMessage2 : public IMessage
{
public:
  // Holds one reference on the object; a message releases the object stored under its own
  // identifier's name when it is destroyed.
  virtual tresult setObject(char const* name, FUnknown* object) = 0;
  virtual FUnknown* getObject(char const* name) = 0;
  virtual tresult setString(char const* name, char16_t const* text) = 0;
  virtual char16_t const* getString(char const* name) = 0;
  virtual tresult setStringW(char const* name, char16_t const* text) = 0;
  virtual char16_t const* getStringW(char const* name) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000031);
};

class IMessageReceiver : public FUnknown
{
public:
  virtual int32 onMessage(IMessage2* message) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000032);
};

// Any thread may post; the message's reference passes to the messenger.
class IMessenger : public FUnknown
{
public:
  virtual tresult postMessage(IMessageReceiver* receiver, IMessage2* message) = 0;
  virtual tresult removeMessage(IMessageReceiver* receiver, IMessage2* message) = 0;
  virtual bool hasMessages(IMessageReceiver* receiver) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000033);
};
} // namespace Tolvarine
