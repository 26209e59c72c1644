// Sections: membership record (debug) · constructors and destructors · creation ·
// list building blocks · list operations · listDump · consistency check.
#include "toolkit/object.h"

#include "toolkit/menu.h"

#include <cassert>
#include <cstdint>
#include <new>
#include <string>

#ifndef NDEBUG
#include <unordered_map>
#endif

namespace VESKA {

namespace {

// ---------------------------------------------------------------------------------------------
// Debug builds remember which list every linked node stands in, so that linking a node that is
// still in some list, or freeing a node that a list still points to, is caught where it
// happens instead of as a corrupted chain later.

#ifndef NDEBUG
std::unordered_map<const NODE*, const LISTOBJECT*>& memberships() {
    // Never destroyed: handles with static storage may outlive any other static here.
    static auto* table = new std::unordered_map<const NODE*, const LISTOBJECT*>();
    return *table;
}

// Returns the list that noteLinked recorded for the node, or null once noteUnlinked has erased the
// record or the node was never linked.
const LISTOBJECT* listOf(const NODE* node) {
    auto found = memberships().find(node);
    return found == memberships().end() ? nullptr : found->second;
}
#endif

// Release builds do nothing here. Debug builds refuse a node that already has a recorded list and
// then record `list` for it, which listIsConsistent checks for every chained node.
void noteLinked([[maybe_unused]] const LISTOBJECT* list, [[maybe_unused]] const NODE* node) {
#ifndef NDEBUG
    assert(listOf(node) == nullptr &&
           "node already stands in a list: listUnlink it first, or use a listMove operation");
    memberships()[node] = list;
#endif
}

// Erasing a node that has no record does nothing.
void noteUnlinked([[maybe_unused]] const NODE* node) {
#ifndef NDEBUG
    memberships().erase(node);
#endif
}

// With `renumbered` false only the links and the end pointers are checked. Index and count stay
// stale after a link or unlink until the listRenumber that callers run afterwards.
#define ASSERT_LIST(list, renumbered)                                                              \
    assert(listIsConsistent((list), (renumbered)) &&                                               \
           "list chain broken: link only nodes outside the list and unlink only its own nodes")

// Links `node` between `preceding` and `following`, neighbours in `list`; a null neighbour
// stands for the list's end on that side.
void linkBetween(LISTOBJECT* list, NODE* node, NODE* preceding, NODE* following) {
    // The node is recorded before the chain changes, so that the check at the end finds every
    // chained node, the new one included, recorded for this list.
    noteLinked(list, node);
    // When both neighbours are null the list was empty, and first and last both become this node.
    node->prev = preceding;
    node->next = following;
    (preceding != nullptr ? preceding->next : list->first) = node;
    (following != nullptr ? following->prev : list->last) = node;
    ASSERT_LIST(list, false);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Constructors and destructors.

NODE::~NODE() {
#ifndef NDEBUG
    assert(listOf(this) == nullptr &&
           "node destroyed while a list still holds it: take it out with listRemove");
#endif
}

// Each successor is read before its node is freed. Every node is also erased from the debug record
// first, so the NODE destructor's check passes, and nodes that are lists free their own nodes the
// same way.
LISTOBJECT::~LISTOBJECT() {
    NODE* node = first;
    while (node != nullptr) {
        NODE* following = node->next;
        noteUnlinked(node);
        freeObject(node);
        node = following;
    }
}

// With std::nothrow a failed allocation leaves `gadgets` null instead of throwing; createObject
// discards such a handle.
EVENTHANDLE::EVENTHANDLE() : gadgets(new (std::nothrow) LISTOBJECT()) {}

// Deleting the gadget list frees each gadget in it through freeObject, so each GADGET destructor
// runs while this handle's members still exist.
EVENTHANDLE::~EVENTHANDLE() {
    freeMenus(this);
    delete gadgets;
}

// The child handle goes first, which frees that handle's gadgets in turn. Then any of the owner's
// seven gadget references that still name this gadget are cleared, so the owner keeps no pointer
// to it.
GADGET::~GADGET() {
    deleteEventHandle(childHandle);
    if (owner != nullptr) {
        for (GADGET** reference :
             {&owner->clicked, &owner->pressed, &owner->underMouse, &owner->wheelTarget,
              &owner->entered, &owner->exited, &owner->focus}) {
            if (*reference == this) {
                *reference = nullptr;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction by tag.

NODE* createObject(std::int32_t tag) {
    NODE* object = nullptr;
    // An unknown tag returns null before anything is allocated, and a failed allocation also
    // yields null, so callers need only test for null.
    switch (tag) {
    case TAG_NODE:
        object = new (std::nothrow) NODE();
        break;
    case TAG_LISTOBJECT:
        object = new (std::nothrow) LISTOBJECT();
        break;
    case TAG_EVENTHANDLE: {
        auto* handle = new (std::nothrow) EVENTHANDLE();
        // A handle without its gadget list is not a usable handle.
        if (handle != nullptr && handle->gadgets == nullptr) {
            delete handle;
            handle = nullptr;
        }
        object = handle;
        break;
    }
    case TAG_GADGET:
        object = new (std::nothrow) GADGET();
        break;
    default:
        return nullptr;
    }
    if (object != nullptr) {
        // The tag, written after construction, is what freeObject switches on to delete the object
        // as the type it was created as.
        object->tag = tag;
    }
    return object;
}

void freeObject(NODE* object) {
    if (object == nullptr) {
        return;
    }
    // Each tag is deleted through the pointer type it names; an object whose tag matches no case
    // is left allocated and untouched.
    switch (object->tag) {
    case TAG_NODE:
        delete object;
        break;
    case TAG_LISTOBJECT:
        delete static_cast<LISTOBJECT*>(object);
        break;
    case TAG_EVENTHANDLE:
        delete static_cast<EVENTHANDLE*>(object);
        break;
    case TAG_GADGET:
        delete static_cast<GADGET*>(object);
        break;
    default:
        break;
    }
}

void deleteEventHandle(EVENTHANDLE* handle) {
    // A null handle is accepted, since deleting null does nothing.
    delete handle;
}

// ---------------------------------------------------------------------------------------------
// Building blocks.

void listUnlink(LISTOBJECT* list, NODE* node) {
    if (list == nullptr || node == nullptr) {
        return;
    }
#ifndef NDEBUG
    assert(listOf(node) == list && "listUnlink: the node is not in this list");
#endif
    // Four cases follow: the only node, the first of several, the last of several and an inner
    // node. Unlinking B from A-B-C takes the inner case and joins A and C directly.
    const bool isFirst = node == list->first;
    const bool isLast = node == list->last;
    if (isFirst && isLast) {
        list->first = nullptr;
        list->last = nullptr;
    } else if (isFirst) {
        node->next->prev = nullptr;
        list->first = node->next;
    } else if (isLast) {
        node->prev->next = nullptr;
        list->last = node->prev;
    } else if (node->prev != nullptr && node->next != nullptr) {
        node->next->prev = node->prev;
        node->prev->next = node->next;
    } else {
        // A free node (or an end of another list): nothing here points to it.
        return;
    }
    // Clearing both links sends a second listUnlink of the same node into the free-node branch, so
    // it cannot rewrite the neighbours the node once had.
    node->prev = nullptr;
    node->next = nullptr;
    // This is reached only when the node was really taken out, so the debug record stays in place
    // for a node that was not.
    noteUnlinked(node);
    ASSERT_LIST(list, false);
}

void listLinkFront(LISTOBJECT* list, NODE* node) {
    if (list == nullptr || node == nullptr) {
        return;
    }
    // A null preceding neighbour makes the node first, and on an empty list list->first is null,
    // so the node becomes last too.
    linkBetween(list, node, nullptr, list->first);
}

void listLinkBack(LISTOBJECT* list, NODE* node) {
    if (list == nullptr || node == nullptr) {
        return;
    }
    linkBetween(list, node, list->last, nullptr);
}

void listLinkAfter(LISTOBJECT* list, NODE* node, NODE* anchor) {
    if (list == nullptr || node == nullptr) {
        return;
    }
    assert(anchor != nullptr && "listLinkAfter needs an anchor: use listLinkBack instead");
    // Debug builds stop at the assert above, while release builds fall back to linking at the
    // back.
    if (anchor == nullptr) {
        listLinkBack(list, node);
        return;
    }
#ifndef NDEBUG
    assert(listOf(anchor) == list && "listLinkAfter: the anchor is not in this list");
#endif
    // The node goes between the anchor and its old successor; when the anchor was last, that
    // successor is null and the node becomes the new last.
    linkBetween(list, node, anchor, anchor->next);
}

void listLinkBefore(LISTOBJECT* list, NODE* node, NODE* anchor) {
    if (list == nullptr || node == nullptr) {
        return;
    }
    assert(anchor != nullptr && "listLinkBefore needs an anchor: use listLinkFront instead");
    if (anchor == nullptr) {
        listLinkFront(list, node);
        return;
    }
#ifndef NDEBUG
    assert(listOf(anchor) == list && "listLinkBefore: the anchor is not in this list");
#endif
    linkBetween(list, node, anchor->prev, anchor);
}

// ---------------------------------------------------------------------------------------------
// List operations.

void listRenumber(LISTOBJECT* list) {
    // Indices are 1-based and follow chain order, so a chain of three gets 1, 2, 3 and count 3,
    // and an empty list gets count 0.
    if (list == nullptr) {
        return;
    }
    list->count = 0;
    for (NODE* node = list->first; node != nullptr; node = node->next) {
        ++list->count;
        node->index = list->count;
    }
    ASSERT_LIST(list, true);
}

NODE* listAppendNew(LISTOBJECT* list, std::int32_t tag) {
    if (list == nullptr) {
        return nullptr;
    }
    NODE* node = createObject(tag);
    if (node == nullptr) {
        return nullptr;
    }
    listLinkBack(list, node);
    // Renumbering right after linking gives the new node the new count as its index: appending to
    // three nodes gives index 4.
    listRenumber(list);
    return node;
}

NODE* listPrependNew(LISTOBJECT* list, std::int32_t tag) {
    if (list == nullptr) {
        return nullptr;
    }
    NODE* node = createObject(tag);
    if (node == nullptr) {
        return nullptr;
    }
    listLinkFront(list, node);
    // Prepending shifts every existing index up by one; the old first node goes from 1 to 2.
    listRenumber(list);
    return node;
}

NODE* listFirst(const LISTOBJECT* list) {
    return list == nullptr ? nullptr : list->first;
}

NODE* listLast(const LISTOBJECT* list) {
    return list == nullptr ? nullptr : list->last;
}

NODE* listNodeAt(const LISTOBJECT* list, std::int32_t index) {
    if (list == nullptr) {
        return nullptr;
    }
    // Nodes are matched by their stored index rather than by counting, so the result holds only
    // after a renumber, and an index below 1 or above the count finds nothing.
    for (NODE* node = list->first; node != nullptr; node = node->next) {
        if (node->index == index) {
            return node;
        }
    }
    return nullptr;
}

std::int32_t listIndexOf(const LISTOBJECT* list, const NODE* node) {
    // Membership is checked first, so a null or foreign node yields 0 and its index is never read.
    return listContains(list, node) != 0 ? node->index : 0;
}

std::int32_t listContains(const LISTOBJECT* list, const NODE* node) {
    if (list == nullptr || node == nullptr) {
        return 0;
    }
    // The match is by address, walking from the front, so the cost grows with the length of the
    // list.
    for (const NODE* walk = list->first; walk != nullptr; walk = walk->next) {
        if (walk == node) {
            return 1;
        }
    }
    return 0;
}

std::int32_t listHasSuccessor(const LISTOBJECT* list, const NODE* node) {
    // Short-circuiting keeps list->last from being read for a null list, and the last node reports
    // no successor.
    return listContains(list, node) != 0 && node != list->last ? 1 : 0;
}

void listMoveToFront(LISTOBJECT* list, NODE* node) {
    // Checking membership first turns a foreign or null node into a no-op instead of tripping
    // listUnlink's assert. The node is unlinked before it is relinked because noteLinked refuses a
    // node that still has a list.
    if (listContains(list, node) == 0) {
        return;
    }
    listUnlink(list, node);
    listLinkFront(list, node);
    listRenumber(list);
}

void listMoveToBack(LISTOBJECT* list, NODE* node) {
    if (listContains(list, node) == 0) {
        return;
    }
    listUnlink(list, node);
    listLinkBack(list, node);
    listRenumber(list);
}

void listMoveAfter(LISTOBJECT* list, NODE* node, NODE* anchor) {
    // A node that is its own anchor is refused, because unlinking it would leave the anchor
    // outside the list for the relink.
    if (node == anchor || listContains(list, node) == 0 || listContains(list, anchor) == 0) {
        return;
    }
    listUnlink(list, node);
    listLinkAfter(list, node, anchor);
    listRenumber(list);
}

void listMoveBefore(LISTOBJECT* list, NODE* node, NODE* anchor) {
    if (node == anchor || listContains(list, node) == 0 || listContains(list, anchor) == 0) {
        return;
    }
    listUnlink(list, node);
    listLinkBefore(list, node, anchor);
    listRenumber(list);
}

void listRemove(LISTOBJECT* list, NODE* node) {
    if (list == nullptr) {
        return;
    }
    // A null node removes nothing, but the list is still renumbered.
    if (node != nullptr) {
        // Freeing a node of another list would leave that list pointing at freed storage.
        const bool inList = listContains(list, node) != 0;
        assert(inList && "listRemove: the node is not in this list");
        // Release builds pass the assert and return here without freeing anything.
        if (!inList) {
            return;
        }
        // Unlinking before freeing erases the debug record, which the NODE destructor checks.
        listUnlink(list, node);
        freeObject(node);
    }
    listRenumber(list);
}

// ---------------------------------------------------------------------------------------------
// Console listing.

namespace {

// Pads to the start of the next 14-column zone; a field that fills its zone exactly still
// gets a whole zone of spaces, so two fields never run together.
void padToZone(std::string& line) {
    constexpr std::size_t ZONE = 14;
    // A 10-character line gets 4 spaces and reaches 14, a 14-character line gets 14 and reaches
    // 28, and an empty line gets 14.
    line.append(ZONE - line.size() % ZONE, ' ');
}

std::string addressText(const void* address) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(address));
}

} // namespace

void listDump(const LISTOBJECT* list) {
    // An empty list prints nothing at all, not even the closing blank line.
    if (list == nullptr || list->first == nullptr) {
        return;
    }
    for (const NODE* node = list->first; node != nullptr; node = node->next) {
        std::string line = "n: " + addressText(node);
        // A space stands where a minus sign would go, so negative and non-negative indices take
        // the same width.
        if (node->index >= 0) {
            line += ' ';
        }
        line += std::to_string(node->index);
        padToZone(line);
        line += "pn: " + addressText(node->prev);
        padToZone(line);
        line += "nn: " + addressText(node->next);
        platform::writeConsoleLine(line);
    }
    platform::writeConsoleLine("");
}

// ---------------------------------------------------------------------------------------------
// Consistency check.

bool listIsConsistent(const LISTOBJECT* list, bool renumbered) {
    if (list == nullptr) {
        return true;
    }
    // First and last must be set together or be null together.
    if ((list->first == nullptr) != (list->last == nullptr)) {
        return false;
    }
    if (list->first == nullptr) {
        // An empty list passes unless a renumber was promised and count is not 0.
        return !renumbered || list->count == 0;
    }
    if (list->first->prev != nullptr || list->last->next != nullptr) {
        return false;
    }
    std::int32_t position = 0;
    const NODE* node = list->first;
    while (true) {
        ++position;
        // Positions count from 1, as in listRenumber.
        if (renumbered && node->index != position) {
            return false;
        }
#ifndef NDEBUG
        if (listOf(node) != list) {
            return false;
        }
#endif
        if (node->next == nullptr) {
            break;
        }
        // Agreement of every back link also rules out cycles: a chain that came back to an
        // earlier node would find that node's prev pointing elsewhere.
        if (node->next->prev != node) {
            return false;
        }
        node = node->next;
    }
    // The walk must end exactly at `last`, and after a renumber count must equal the number of
    // nodes walked.
    return node == list->last && (!renumbered || list->count == position);
}

} // namespace VESKA
