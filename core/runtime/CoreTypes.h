// Small value types shared by the whole core library and its callers.
// Two-valued enumerations stand in for bool parameters so that calls read clearly.
#pragma once

#pragma GCC visibility push(default)

// Operations that can fail: 0 returns a failure value, any other value throws
// a TException through a TExceptionThrower in throw mode.
enum ECanException : int
{
  ENoException = 0,
  ECanThrow = 1
};

// Collections and messages: 1 means the holder owns and deletes its items.
enum EAutoDelete : int
{
  ENoAutoDelete = 0,
  EAutoDeleteItems = 1
};

#pragma GCC visibility pop
