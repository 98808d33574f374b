// Linking and unlinking nodes of the doubly linked lists whose header holds its two ends and a count
// (tool, text, die and special-shape lists name the ends first/last, the nesting lists head/tail),
// and a list header that owns its nodes.
#pragma once

namespace core {

// The header's first and last node, whichever names the list uses.
template <class List>
auto& list_first(List& list) {
  if constexpr (requires { list.head; })
    return list.head;
  else
    return list.first;
}
template <class List>
auto& list_last(List& list) {
  if constexpr (requires { list.tail; })
    return list.tail;
  else
    return list.last;
}

template <class List, class Node>
void link_at_tail(List& list, Node* node) {
  node->next = nullptr;
  node->prev = list_last(list);
  if (list_last(list))
    list_last(list)->next = node;
  else
    list_first(list) = node;
  list_last(list) = node;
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
    list_first(list) = node;
  existing->prev = node;
  ++list.count;
}

// No existing node: the new one goes at the head.
template <class List, class Node>
void link_after(List& list, Node* existing, Node* node) {
  if (!existing) {
    link_before(list, list_first(list), node);
    return;
  }
  node->prev = existing;
  node->next = existing->next;
  if (existing->next)
    existing->next->prev = node;
  else
    list_last(list) = node;
  existing->next = node;
  ++list.count;
}

// Takes the node out without freeing it. The header's ends move only when they name the node, and
// the count never goes below zero, so a damaged header cannot be made worse.
template <class List, class Node>
void unlink_from(List& list, Node* node) {
  if (node->prev)
    node->prev->next = node->next;
  else if (list_first(list) == node)
    list_first(list) = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else if (list_last(list) == node)
    list_last(list) = node->prev;
  node->next = node->prev = nullptr;
  if (list.count > 0) --list.count;
}

// A list header that owns its nodes: they are freed with it or by clear(); it is never copied.
template <class Node>
struct OwningList {
  int count = 0;
  Node* head = nullptr;
  Node* tail = nullptr;

  OwningList() = default;
  OwningList(const OwningList&) = delete;
  OwningList& operator=(const OwningList&) = delete;
  ~OwningList() { clear(); }
  void clear() {
    Node* n = head;
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    head = tail = nullptr;
    count = 0;
  }
};

}  // namespace core
