// The decode-item tree of a frame: the layer's own node at the root, and below it the messages that
// protocol extensions found in the frame. Built on the decode worker; once stored, any thread reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extension/protocol_attribute.h"

namespace tamsor {

class CCallTextSink;
class CLayerNode;
class CMediaAddressCollector;

// The item index of a layer's own node.
inline constexpr std::uint16_t kLayerItemIndex = 0xFFFF;

enum class VisitResult { Continue, Found, SkipChildren };

class CDecodeNode : public CAttributeVisitor {
public:
    CDecodeNode(const CDecodeNode&) = delete;
    CDecodeNode& operator=(const CDecodeNode&) = delete;

    virtual bool MatchesEvent(const CEventAttribute&) const { return false; }
    virtual bool GetAttributeValue(const CFieldAttribute&, std::string&) const { return false; }
    virtual std::string_view GetName() const { return {}; }
    virtual CExtensionProtocol* GetProtocol() const = 0;

    virtual bool HasCallInfo() const = 0;
    // Whether the message names the parties of a call; they go to the sink when there is one.
    virtual bool ReportParties(CCallTextSink*) const { return false; }
    virtual bool ReportMediaAddresses(CMediaAddressCollector&) const { return false; }
    virtual bool StartsCall() const { return ReportParties(nullptr); }
    virtual std::string GetCallId() const { return std::string(GetName()); }
    virtual bool HasMediaChannels() const { return false; }

    virtual bool IsMalformed() const { return malformed_; }
    // Writes the decode text; `offset` is the place of the node's bytes in their frame.
    virtual bool Dump(int level, std::uint32_t offset, std::ostream& out) const;
    virtual std::span<const std::uint8_t> GetData() const { return {data_, dataLength_}; }
    std::uint32_t GetDataLength() const { return static_cast<std::uint32_t>(GetData().size()); }

    // Milliseconds from this node's frame to the other's; 0 when either belongs to no layer.
    std::int64_t GetTimeDifference(const CDecodeNode& other) const;

    std::uint16_t GetItemIndex() const { return itemIndex_; }
    bool IsLayerNode() const { return itemIndex_ == kLayerItemIndex; }
    // The layer that carries this node, which for a layer is itself; null until a layer adopts it.
    const CLayerNode* GetOwningNode() const { return owningNode_; }
    const std::vector<CDecodeNode*>& GetChildren() const { return children_ ? *children_ : kNoChildren; }
    bool HasTriggerMark() const { return triggerMark_; }

    // The node only points at its bytes, which have to outlive it.
    void SetData(std::span<const std::uint8_t> data);
    void SetMalformed(bool malformed = true) { malformed_ = malformed; }
    void SetTriggerMark(bool mark = true) { triggerMark_ = mark; }

    // Calls `visitor(node)` on this node and those below it, depth first. True when it answered Found.
    template <class Visitor>
    bool Visit(Visitor&& visitor) const;
    using CAttributeVisitor::Visit;

    bool VisitEvent(const CEventAttribute& event) const final { return MatchesEvent(event); }
    bool VisitField(const CFieldAttribute& field, std::string& value) const final {
        return GetAttributeValue(field, value);
    }

protected:
    CDecodeNode() = default;

    // The child stays the property of the message that adds it.
    void AddChild(CDecodeNode* child) { MutableChildren().push_back(child); }

private:
    friend class CLayerNode;

    static const std::vector<CDecodeNode*> kNoChildren;

    std::vector<CDecodeNode*>& MutableChildren();

    // Every stored frame has a node, and nearly none has children: the list is made with the first.
    std::unique_ptr<std::vector<CDecodeNode*>> children_;
    const CLayerNode* owningNode_ = nullptr;
    const std::uint8_t* data_ = nullptr;
    std::uint32_t dataLength_ = 0;
    std::uint16_t itemIndex_ = 0;
    bool malformed_ = false;
    bool triggerMark_ = false;
};

// The root of the tree. It owns the messages attached to it and gives them back to their protocols,
// so every layer has to be gone before the extension libraries are unloaded.
class CLayerNode : public CDecodeNode {
public:
    ~CLayerNode() override;

    // The frame's capture time, counted from any fixed moment.
    virtual std::int64_t GetCaptureMicroseconds() const = 0;

    // Takes the messages over, in place of those held so far, and numbers the tree depth first.
    void AttachChildren(std::vector<CDecodeNode*> children);
    // Hands the messages to the caller, who attaches them again or gives them to DeleteMessage.
    std::vector<CDecodeNode*> DetachChildren();
    // Takes every message out, at any depth, that `refuses` answers true for, together with the messages
    // below it, and numbers the tree again. Those below a refused message are not asked. The caller gives
    // what comes back to DeleteMessages.
    std::vector<CDecodeNode*> TakeOutItems(const std::function<bool(const CDecodeNode&)>& refuses);

    // Every node below this one, in item-index order.
    std::vector<const CDecodeNode*> GetItems() const;
    std::size_t GetItemCount() const;
    // Null when there is no such item.
    const CDecodeNode* GetItem(std::size_t index) const;

protected:
    CLayerNode();

private:
    void Adopt(CDecodeNode& node, std::size_t& itemCount) const;
};

// Gives each message back to its protocol and empties the list.
void DeleteMessages(std::vector<CDecodeNode*>& messages);

template <class Visitor>
bool CDecodeNode::Visit(Visitor&& visitor) const {
    const VisitResult result = visitor(*this);
    if (result != VisitResult::Continue) {
        return result == VisitResult::Found;
    }
    for (const CDecodeNode* child : GetChildren()) {
        if (child->Visit(visitor)) {
            return true;
        }
    }
    return false;
}

}  // namespace tamsor
