// TAbstractContextData: what a text field's helpers know of the context they work in (the text
// variables of a document, for instance). The framework only hands it on; the application derives
// its contexts from it. Held by shared pointer: a menu may keep it after the owner made a new one.
#pragma once

#include <memory>

class TAbstractContextData
{
public:
  TAbstractContextData() = default;
  TAbstractContextData(TAbstractContextData const&) = default;
  TAbstractContextData& operator=(TAbstractContextData const&) = default;
  virtual ~TAbstractContextData();
};

using ShAbstractContextData = std::shared_ptr<TAbstractContextData>;
