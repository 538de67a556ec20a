/*
 * Keeps the tree of decoded messages below a layer. A layer owns the nodes attached to it and
 * numbers them in depth-first order, parent before children; whenever the tree changes, Adopt sets
 * the numbers and the owner again. Counting and lookup rely on that order. Nodes are deleted
 * through their own protocol, not directly.
 */
#include "engine/extension/decode_node.h"

#include <algorithm>
#include <utility>

#include "engine/extension/extension_protocol.h"

namespace tamsor {

const std::vector<CDecodeNode*> CDecodeNode::kNoChildren;

std::vector<CDecodeNode*>& CDecodeNode::MutableChildren() {
    if (!children_) {
        // The list is created on first use, so a node without children carries only an empty
        // pointer.
        children_ = std::make_unique<std::vector<CDecodeNode*>>();
    }
    return *children_;
}

bool CDecodeNode::Dump(int level, std::uint32_t offset, std::ostream& out) const {
    return GetProtocol()->DecodeMessage(GetData(), level, offset, out);
}

std::int64_t CDecodeNode::GetTimeDifference(const CDecodeNode& other) const {
    if (!owningNode_ || !other.owningNode_) {
        return 0;
    }
    // Other minus this, in milliseconds and cut towards zero: 2000000 and 3500000 microseconds
    // give 1500, while a gap of 900 gives 0.
    return (other.owningNode_->GetCaptureMicroseconds() - owningNode_->GetCaptureMicroseconds()) / 1000;
}

void CDecodeNode::SetData(std::span<const std::uint8_t> data) {
    // Only the address is kept, so the bytes must outlive the node.
    data_ = data.data();
    dataLength_ = static_cast<std::uint32_t>(data.size());
}

CLayerNode::CLayerNode() {
    itemIndex_ = kLayerItemIndex;
    owningNode_ = this;
}

CLayerNode::~CLayerNode() {
    if (children_) {
        DeleteMessages(*children_);
    }
}

void CLayerNode::AttachChildren(std::vector<CDecodeNode*> children) {
    if (children_) {
        // The layer owns its children, so the old ones are deleted before the new list takes their
        // place.
        DeleteMessages(*children_);
    }
    if (children.empty()) {
        children_.reset();
        return;
    }
    MutableChildren() = std::move(children);
    std::size_t itemCount = 0;
    for (CDecodeNode* child : *children_) {
        Adopt(*child, itemCount);
    }
}

// The shared counter runs through the whole tree: A with children A1 and A2, followed by B, get 0,
// 1, 2 and 3.
void CLayerNode::Adopt(CDecodeNode& node, std::size_t& itemCount) const {
    // However many items there are, none may pass for a layer.
    node.itemIndex_ = static_cast<std::uint16_t>(std::min<std::size_t>(itemCount++, kLayerItemIndex - 1));
    node.owningNode_ = this;
    for (CDecodeNode* child : node.GetChildren()) {
        Adopt(*child, itemCount);
    }
}

std::vector<CDecodeNode*> CLayerNode::DetachChildren() {
    if (!children_) {
        return {};
    }
    // Ownership passes to the caller. The nodes keep their old numbers and owner until a layer
    // adopts them again.
    std::vector<CDecodeNode*> children = std::move(*children_);
    children_.reset();
    return children;
}

std::vector<CDecodeNode*> CLayerNode::TakeOutItems(const std::function<bool(const CDecodeNode&)>& refuses) {
    std::vector<CDecodeNode*> refused;
    const auto takeOut = [&](const auto& self, std::vector<CDecodeNode*>& children) -> void {
        std::erase_if(children, [&](CDecodeNode* child) {
            if (refuses(*child)) {
                // A refused node leaves with its whole subtree, and its children are not asked
                // about. The caller owns it from here on.
                refused.push_back(child);
                return true;
            }
            if (child->children_) {
                self(self, *child->children_);
            }
            return false;
        });
    };
    if (!children_) {
        return refused;
    }
    takeOut(takeOut, *children_);
    // Removal leaves gaps in the numbering, so the remaining nodes are numbered afresh from 0.
    std::size_t itemCount = 0;
    for (CDecodeNode* child : *children_) {
        Adopt(*child, itemCount);
    }
    return refused;
}

std::vector<const CDecodeNode*> CLayerNode::GetItems() const {
    std::vector<const CDecodeNode*> items;
    for (const CDecodeNode* child : GetChildren()) {
        child->Visit([&items](const CDecodeNode& node) {
            items.push_back(&node);
            return VisitResult::Continue;
        });
    }
    return items;
}

std::size_t CLayerNode::GetItemCount() const {
    const CDecodeNode* last = this;
    // The last child of the last child has the highest number, so the count needs no walk over all
    // nodes.
    while (!last->GetChildren().empty()) {
        last = last->GetChildren().back();
    }
    return last == this ? 0 : std::size_t{last->itemIndex_} + 1;
}

const CDecodeNode* CLayerNode::GetItem(std::size_t index) const {
    // Messages rarely have children of their own, and then the index is the place in the list.
    const std::vector<CDecodeNode*>& children = GetChildren();
    // In the tree A(A1, A2), B, index 1 finds B in the list, but B has number 3; the full walk
    // then gives A1.
    if (index < children.size() && children[index]->itemIndex_ == index) {
        return children[index];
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
