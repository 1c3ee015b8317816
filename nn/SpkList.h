// Unordered doubly linked lists of the layer's registries: nodes whose first two
// fields are prev and next, headed by one pointer.
#pragma once

template <typename Node, typename Match>
Node* _spkListFind(Node* head, Match match)
{
    for (Node* n = head; n; n = n->next) {
        if (match(n)) {
            return n;
        }
    }
    return nullptr;
}

template <typename Node>
void _spkListAppend(Node*& head, Node* node)
{
    node->next = nullptr;
    if (!head) {
        node->prev = nullptr;
        head = node;
        return;
    }
    Node* tail = head;
    while (tail->next) {
        tail = tail->next;
    }
    tail->next = node;
    node->prev = tail;
}

template <typename Node>
void _spkListUnlink(Node*& head, Node* node)
{
    if (node->prev) {
        node->prev->next = node->next;
    } else {
        head = node->next;
    }
    if (node->next) {
        node->next->prev = node->prev;
    }
}

// Frees every node with the given function and empties the list.
template <typename Node, typename FreeFn>
void _spkListClear(Node*& head, FreeFn free_node)
{
    Node* n = head;
    while (n) {
        Node* next = n->next;
        free_node(n);
        n = next;
    }
    head = nullptr;
}
