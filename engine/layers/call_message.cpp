#include "engine/layers/call_message.h"

#include <new>
#include <ostream>

namespace tamsor {

// A flow holds one for every packet of its streams: a member added where the others leave no gap costs
// each of them.
static_assert(sizeof(CCallMessage) <= 248);

namespace {

// The sanitizers can only watch blocks of the general heap.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kMostKeptBlocks = 0;
#else
// A flow of a long call lets go of a few thousand messages; more would only hold memory.
constexpr std::size_t kMostKeptBlocks = 8192;
#endif

struct KeptBlock {
    KeptBlock* next;
};

// Plain data, so that a message let go while the thread ends, after the blocks were given back, still
// finds it and leaves its block to the general heap.
struct KeptBlocks {
    KeptBlock* first = nullptr;
    std::size_t count = 0;
    bool ended = false;
};
thread_local KeptBlocks kept;

// Gives the kept blocks back to the general heap when the thread ends.
struct KeptBlocksRelease {
    ~KeptBlocksRelease() {
        kept.ended = true;
        while (KeptBlock* block = kept.first) {
            kept.first = block->next;
            ::operator delete(block);
        }
        kept.count = 0;
    }
};
thread_local KeptBlocksRelease release;

}  // namespace

void* CCallMessage::operator new(std::size_t size) {
    if (KeptBlock* block = kept.first; block && size == sizeof(CCallMessage)) {
        kept.first = block->next;
        --kept.count;
        return block;
    }
    return ::operator new(size);
}

void CCallMessage::operator delete(void* block, std::size_t size) {
    if (size == sizeof(CCallMessage) && kept.count < kMostKeptBlocks && !kept.ended) {
        // Used, so that the thread gives its blocks back when it ends; once for each time the list fills
        // anew, as each use asks whether the thread has made it yet.
        if (kept.count == 0) {
            static_cast<void>(&release);
        }
        kept.first = new (block) KeptBlock{kept.first};
        ++kept.count;
        return;
    }
    ::operator delete(block);
}

const std::string& MessageText::Empty() {
    static const std::string empty;
    return empty;
}

std::ostream& operator<<(std::ostream& stream, const MessageText& text) {
    return stream << text.str();
}

std::ostream& operator<<(std::ostream& stream, const CallIdText& text) {
    return stream << text.str();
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
