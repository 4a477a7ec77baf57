// Link primitives of a doubly linked chain of nodes with next and previous pointers, shared by the
// intrusive list and the pointer list. Internal to the containers; nothing here counts or owns.
#pragma once

namespace LinkedChain
{
// Puts node before `before`, or at the end when before is null.
template<typename Node> void Link(Node*& head, Node*& tail, Node* node, Node* before)
{
  if (before)
  {
    node->next = before;
    node->previous = before->previous;
    if (before->previous)
      before->previous->next = node;
    else
      head = node;
    before->previous = node;
  }
  else
  {
    node->next = nullptr;
    node->previous = tail;
    if (tail)
      tail->next = node;
    else
      head = node;
    tail = node;
  }
}

// Moves the whole chain [otherHead, otherTail] before `before`, or to the end when before is null;
// the other chain's ends become null. Counts are the caller's.
template<typename Node>
void Splice(Node*& head, Node*& tail, Node*& otherHead, Node*& otherTail, Node* before)
{
  Node* const first = otherHead;
  Node* const last = otherTail;
  if (!first)
    return;
  if (before)
  {
    first->previous = before->previous;
    if (before->previous)
      before->previous->next = first;
    else
      head = first;
    last->next = before;
    before->previous = last;
  }
  else
  {
    first->previous = tail;
    if (tail)
      tail->next = first;
    else
      head = first;
    tail = last;
  }
  otherHead = otherTail = nullptr;
}

template<typename Node> void Unlink(Node*& head, Node*& tail, Node* node)
{
  if (node->previous)
    node->previous->next = node->next;
  else
    head = node->next;
  if (node->next)
    node->next->previous = node->previous;
  else
    tail = node->previous;
  node->next = node->previous = nullptr;
}

// Stable bottom-up merge of a doubly linked chain through its next links, for lists whose array
// of pointers could not be had: runs[i] holds 2^i members, the longer runs the earlier members, so
// merge(earlier, later) keeps equal members in order. Relinks previous and sets head and tail.
template<typename Node, typename Merge> void Sort(Node*& head, Node*& tail, Merge merge)
{
  Node* runs[64] = {};
  int used = 0;
  Node* e = head;
  while (e)
  {
    Node* carry = e;
    e = e->next;
    carry->next = nullptr;
    int i = 0;
    for (; i < used && runs[i]; ++i)
    {
      carry = merge(runs[i], carry);
      runs[i] = nullptr;
    }
    if (i == used)
      ++used;
    runs[i] = carry;
  }
  Node* sorted = nullptr;
  for (int i = 0; i < used; ++i)
    if (runs[i])
      sorted = merge(runs[i], sorted);

  head = sorted;
  Node* previous = nullptr;
  for (Node* p = sorted; p; p = p->next)
  {
    p->previous = previous;
    previous = p;
  }
  tail = previous;
}
} // namespace LinkedChain
