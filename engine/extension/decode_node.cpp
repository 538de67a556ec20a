#include "engine/extension/decode_node.h"

#include <algorithm>
#include <utility>

#include "engine/extension/extension_protocol.h"

namespace tamsor {

bool CDecodeNode::Dump(int level, std::uint32_t offset, std::ostream& out) const {
    return GetProtocol()->DecodeMessage(GetData(), level, offset, out);
}

std::int64_t CDecodeNode::GetTimeDifference(const CDecodeNode& other) const {
    if (!owningNode_ || !other.owningNode_) {
        return 0;
    }
    return (other.owningNode_->GetCaptureMicroseconds() - owningNode_->GetCaptureMicroseconds()) / 1000;
}

void CDecodeNode::SetData(std::span<const std::uint8_t> data) {
    data_ = data.data();
    dataLength_ = static_cast<std::uint32_t>(data.size());
}

CLayerNode::CLayerNode() {
    itemIndex_ = kLayerItemIndex;
    owningNode_ = this;
}

CLayerNode::~CLayerNode() {
    DeleteMessages(children_);
}

void CLayerNode::AttachChildren(std::vector<CDecodeNode*> children) {
    DeleteMessages(children_);
    children_ = std::move(children);
    std::size_t itemCount = 0;
    for (CDecodeNode* child : children_) {
        Adopt(*child, itemCount);
    }
}

void CLayerNode::Adopt(CDecodeNode& node, std::size_t& itemCount) const {
    // However many items there are, none may pass for a layer.
    node.itemIndex_ = static_cast<std::uint16_t>(std::min<std::size_t>(itemCount++, kLayerItemIndex - 1));
    node.owningNode_ = this;
    for (CDecodeNode* child : node.children_) {
        Adopt(*child, itemCount);
    }
}

std::vector<CDecodeNode*> CLayerNode::DetachChildren() {
    return std::exchange(children_, {});
}

std::vector<CDecodeNode*> CLayerNode::TakeOutItems(const std::function<bool(const CDecodeNode&)>& refuses) {
    std::vector<CDecodeNode*> refused;
    const auto takeOut = [&](const auto& self, std::vector<CDecodeNode*>& children) -> void {
        std::erase_if(children, [&](CDecodeNode* child) {
            if (refuses(*child)) {
                refused.push_back(child);
                return true;
            }
            self(self, child->children_);
            return false;
        });
    };
    takeOut(takeOut, children_);
    std::size_t itemCount = 0;
    for (CDecodeNode* child : children_) {
        Adopt(*child, itemCount);
    }
    return refused;
}

std::vector<const CDecodeNode*> CLayerNode::GetItems() const {
    std::vector<const CDecodeNode*> items;
    for (const CDecodeNode* child : children_) {
        child->Visit([&items](const CDecodeNode& node) {
            items.push_back(&node);
            return VisitResult::Continue;
        });
    }
    return items;
}

std::size_t CLayerNode::GetItemCount() const {
    const CDecodeNode* last = this;
    while (!last->children_.empty()) {
        last = last->children_.back();
    }
    return last == this ? 0 : std::size_t{last->itemIndex_} + 1;
}

const CDecodeNode* CLayerNode::GetItem(std::size_t index) const {
    // Messages rarely have children of their own, and then the index is the place in the list.
    if (index < children_.size() && children_[index]->itemIndex_ == index) {
        return children_[index];
    }
    return index < GetItemCount() ? GetItems()[index] : nullptr;
}

void DeleteMessages(std::vector<CDecodeNode*>& messages) {
    for (CDecodeNode*& message : messages) {
        if (message) {
            message->GetProtocol()->DeleteMessage(message);
        }
    }
    messages.clear();
}

}  // namespace tamsor
