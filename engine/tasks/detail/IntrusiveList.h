#pragma once

namespace Engine::detail {

// A link of a circular doubly linked list with a sentinel head. Waiting flows keep their links
// inside their coroutine frames, so queueing and dequeueing never allocate.
struct ListHook {
    ListHook* Prev = nullptr;
    ListHook* Next = nullptr;

    bool IsLinked() const noexcept { return Next != nullptr; }

    void Unlink() noexcept {
        if (Next == nullptr) return;
        Prev->Next = Next;
        Next->Prev = Prev;
        Prev = Next = nullptr;
    }
};

class HookList {
public:
    HookList() noexcept { _head.Prev = _head.Next = &_head; }
    HookList(const HookList&) = delete;
    HookList& operator=(const HookList&) = delete;

    bool Empty() const noexcept { return _head.Next == &_head; }
    ListHook* Front() noexcept { return _head.Next; }

    void PushBack(ListHook& node) noexcept {
        node.Prev = _head.Prev;
        node.Next = &_head;
        _head.Prev->Next = &node;
        _head.Prev = &node;
    }

    // Moves every node of `other` to the end of this list, keeping their order.
    void SpliceBack(HookList& other) noexcept {
        if (other.Empty()) return;
        ListHook* first = other._head.Next;
        ListHook* last = other._head.Prev;
        first->Prev = _head.Prev;
        _head.Prev->Next = first;
        last->Next = &_head;
        _head.Prev = last;
        other._head.Prev = other._head.Next = &other._head;
    }

private:
    ListHook _head;
};

}  // namespace Engine::detail
