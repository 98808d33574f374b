// Linking and unlinking nodes of the doubly linked lists whose header holds first, last and count
// (tool, text, die and special-shape lists).
#pragma once

namespace core {

template <class List, class Node>
void link_at_tail(List& list, Node* node) {
  node->next = nullptr;
  node->prev = list.last;
  if (list.last)
    list.last->next = node;
  else
    list.first = node;
  list.last = node;
  ++list.count;
}

// No existing node: the new one goes at the tail.
template <class List, class Node>
void link_before(List& list, Node* existing, Node* node) {
  if (!existing) {
    link_at_tail(list, node);
    return;
  }
  node->next = existing;
  node->prev = existing->prev;
  if (existing->prev)
    existing->prev->next = node;
  else
    list.first = node;
  existing->prev = node;
  ++list.count;
}

// Takes the node out without freeing it. The header's ends move only when they name the node, and
// the count never goes below zero, so a damaged header cannot be made worse.
template <class List, class Node>
void unlink_from(List& list, Node* node) {
  if (node->prev)
    node->prev->next = node->next;
  else if (list.first == node)
    list.first = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else if (list.last == node)
    list.last = node->prev;
  node->next = node->prev = nullptr;
  if (list.count > 0) --list.count;
}

}  // namespace core
