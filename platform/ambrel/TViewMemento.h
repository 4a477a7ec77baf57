// TViewMemento: the framework's memento of a document window, written with the window and handed to
// the window that reopens the document. Subclasses name their class and add their state inside the
// caller's group. Values; one thread at a time.
#pragma once

class TTaggedInputStream;
class TTaggedOutputStream;

class TViewMemento
{
public:
  TViewMemento() = default;
  TViewMemento(TViewMemento const&) = default;
  TViewMemento& operator=(TViewMemento const&) = default;
  virtual ~TViewMemento();

  virtual TViewMemento* Clone() const;
  // Class id and a type name of up to four letters; false when the memento has none.
  virtual bool GetClassId(int* id, char typeName[5]) const;
  // Inside the caller's group; the framework's part holds nothing of its own yet.
  virtual void WriteState(TTaggedOutputStream& stream, long argument, char const* tag, int index) const;
  virtual bool RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index);
};
