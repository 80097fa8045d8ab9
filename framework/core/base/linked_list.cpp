// Appending and unlinking nodes of the intrusive list.
#include "core/base/linked_list.h"

namespace {
constexpr std::uint32_t kSentinelValue = 0xFFFFFFFFu;
}

// Both sentinels carry kSentinelValue and point only at each other, so an empty list is head->next
// == end; nodes are appended between them.
int InitLinkedList(ListNode* head, ListNode* end) {
  *head = ListNode{kSentinelValue, nullptr, nullptr, end};
  *end = ListNode{kSentinelValue, nullptr, head, nullptr};
  return 0;
}

int AppendListNode(ListNode* after, ListNode* node, std::uint32_t value, void* owner) {
  node->value = value;
  node->owner = owner;
  node->prev = after;
  node->next = after->next;
  if (after->next != nullptr) after->next->prev = node;
  after->next = node;
  return 0;
}

// Unlinks by patching the neighbours only; the node's own prev and next are left as they were.
int RemoveListNode(ListNode* node) {
  if (node->prev != nullptr) node->prev->next = node->next;
  if (node->next != nullptr) node->next->prev = node->prev;
  return 0;
}
