// The shared tagged-stream form of the object collections (vectors, lists, hash maps): one group
// holding "Siz" (items written), per item "IDS" (class name) or "ID" (class id) and its group "E".
// Internal to the containers; one thread at a time, like the stream.
#pragma once

#include "core/runtime/TCollection.h"

#include <vector>

#pragma GCC visibility push(default)

class TObject;
class TTaggedOutputStream;
class TTaggedInputStream;

namespace CollectionPersistence
{
// Writes the persistent items in order (null slots are skipped).
void Write(TTaggedOutputStream& stream, long context, char const* tag, int index,
           std::vector<TObject const*> const& members);
// Creates each item with the factory and hands it to add(item, user); false when the group is
// absent. Reading ends at the first item the factory cannot make or that does not restore.
bool Restore(TTaggedInputStream& stream, long context, char const* tag, int index, TObjectFactory factory,
             void (*add)(TObject* item, void* user), void* user);
} // namespace CollectionPersistence

#pragma GCC visibility pop
