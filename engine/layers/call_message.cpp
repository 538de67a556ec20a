#include "engine/layers/call_message.h"

#include <ostream>

namespace tamsor {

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
