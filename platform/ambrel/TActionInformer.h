// TActionInformer: base of the object through which the application tells the framework about its
// actions. The application creates and deletes it; the framework only keeps the pointer.
#pragma once

class TActionInformer
{
public:
  TActionInformer() = default;
  virtual ~TActionInformer();
  TActionInformer(TActionInformer const&) = delete;
  TActionInformer& operator=(TActionInformer const&) = delete;
};
