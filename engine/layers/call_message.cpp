#include "engine/layers/call_message.h"

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace tamsor {
namespace {

// Enough for the messages that one flow lets go between two builds; beyond it blocks go back to the heap.
constexpr std::size_t kMaxFreeMessages = 4096;
// A call identifier longer than this is not worth keeping: capture data could otherwise hold the room.
constexpr std::size_t kMaxKeptCallId = 256;

struct FreeMessages {
    struct Block {
        Block* next;
    };
    Block* head = nullptr;
    std::size_t count = 0;
    // The call identifiers of messages let go, kept for their room.
    std::vector<std::string> texts;
    // Cleared when the thread ends; a message let go after that goes straight back to the heap.
    bool open = true;

    ~FreeMessages() {
        open = false;
        texts.clear();
        while (head) {
            Block* block = head;
            head = block->next;
            ::operator delete(block);
        }
    }
};

thread_local FreeMessages freeMessages;

}  // namespace

void* CCallMessage::operator new(std::size_t size) {
    FreeMessages& free = freeMessages;
    if (size == sizeof(CCallMessage) && free.head) {
        FreeMessages::Block* block = free.head;
        free.head = block->next;
        --free.count;
        return block;
    }
    return ::operator new(size);
}

void CCallMessage::operator delete(void* block) noexcept {
    FreeMessages& free = freeMessages;
    if (!block) {
        return;
    }
    if (!free.open || free.count == kMaxFreeMessages) {
        ::operator delete(block);
        return;
    }
    free.head = new (block) FreeMessages::Block{free.head};
    ++free.count;
}

CCallMessage::~CCallMessage() {
    FreeMessages& free = freeMessages;
    if (free.open && callId.capacity() > std::string().capacity() && callId.capacity() <= kMaxKeptCallId &&
        free.texts.size() < kMaxFreeMessages) {
        free.texts.push_back(std::move(callId));
    }
}

void CCallMessage::AdoptCallId(const std::string& id) {
    FreeMessages& free = freeMessages;
    if (callId.capacity() < id.size() && free.open && !free.texts.empty()) {
        callId = std::move(free.texts.back());
        free.texts.pop_back();
    }
    callId = id;
}

bool CCallMessage::IsSameCall(const CCallMessage& reference) {
    if (reference.startsCall && reference.callId == kUnchosenCallId) {
        return transaction == reference.transaction;
    }
    if (callId == kUnchosenCallId || (callId == kNullCallId && reference.callId == kNullCallId)) {
        if (transaction != reference.transaction) {
            return false;
        }
        startsCall = true;
        callId = reference.callId;
        return true;
    }
    // Keep-alives and messages that lost their identifier would otherwise make one call of every host.
    return !callId.empty() && callId == reference.callId;
}

void CCallMessage::SetText(CallText which, std::string_view text) {
    switch (which) {
    case CallText::CalledParty:
        calledParty = text;
        break;
    case CallText::CallingParty:
        callingParty = text;
        break;
    case CallText::CallId:
        callId = text;
        break;
    }
}

Handle<CCallMessage> CreateCallMessage(const CDecodeNode* node, CallMessageMode mode) {
    if (!node) {
        return nullptr;
    }
    if (node->IsLayerNode()) {
        return static_cast<const CLayer*>(node)->CreateCallMessage(mode);
    }
    auto message = MakeHandle<CCallMessage>(CallMessageKind::Extension, node->GetName());
    message->itemIndex = node->GetItemIndex();
    node->ReportParties(message.Get());
    return message;
}

}  // namespace tamsor
