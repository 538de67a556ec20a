// The decoded form of one frame, and the base of every protocol's layer class. Built on the decode
// worker; once it is stored it does not change, and any thread may read it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/frame_store.h"
#include "engine/extension/decode_node.h"
#include "engine/layers/frame.h"
#include "engine/layers/summary_text.h"

namespace tamsor {

class CCallMessage;
class CRecordArchive;
class CTrafficStatistics;
class CTsqEvent;

enum class LayerTypeId : std::uint16_t {
    Base = 0,
    Ethernet = 1,
    Ip = 2,
    Udp = 3,
    Megaco = 4,
    Tcp = 5,
    Sip = 6,
    Tdm = 7,
    Mgcp = 11,
    H225 = 12,
    H245 = 13,
    H225Ras = 14,
    Rtp = 15,
    Rtcp = 16,
    T38 = 17,
    Q931 = 18,
};

// Who asks for a layer's call message.
enum class CallMessageMode {
    Flow = 0,      // a call-flow builder
    Query = 1,     // the questions about a row, in which plain media takes no part
    Detailed = 2,  // a builder that also needs what only a detailed decode of the frame tells
};

class CLayer : public CCachedObject, public CLayerNode, public FrameHeapObject {
public:
    static constexpr std::size_t kMaxSummaryLength = 127;

    CLayer() = default;
    ~CLayer() override;

    // Reads the type word and makes an empty layer of that class; empty for an unknown one.
    static Handle<CLayer> CreateFromFile(CSerialFile& file);
    // Reads one whole record; empty when it is damaged.
    static Handle<CLayer> Load(CSerialFile& file);
    // An empty layer of every class that the factory makes.
    static std::vector<Handle<CLayer>> CreateEveryStoredClass();

    virtual LayerTypeId GetTypeId() const { return LayerTypeId::Base; }

    void SetFrame(std::unique_ptr<CFrame> frame) { frame_ = std::move(frame); }
    // Every stored layer has a frame.
    const CFrame& GetFrame() const { return *frame_; }
    FrameTime GetTime() const { return frame_->GetTime(); }

    // Keeps the decoder's one-line summary from this class's marker on.
    virtual void SetSummaryText(std::string_view text);

    // The layer's own node for kLayerItemIndex, otherwise that item; null when there is none.
    const CDecodeNode* GetNode(std::uint16_t itemIndex) const;

    // A derived class answers the criteria it knows and passes the rest to its base.
    virtual bool Match(const CTsqEvent& event) const;
    virtual void UpdateStatistics(CTrafficStatistics& statistics) const;

    virtual std::string GetSourceAddress() const { return {}; }
    virtual std::string GetDestinationAddress() const { return {}; }
    virtual std::string GetSourcePort() const { return {}; }
    virtual std::string GetDestinationPort() const { return {}; }
    // The type of the layer that carries this one: Ethernet, Udp, Tcp or Q931; Base off the network.
    virtual LayerTypeId GetTransportType() const { return LayerTypeId::Base; }
    virtual bool IsStreamTransport() const { return false; }

    // Empty when the layer takes no part in call tracking.
    virtual Handle<CCallMessage> CreateCallMessage(CallMessageMode mode) const;
    // What the layer's query-mode call message says of the call: whether there is a message, and whether
    // it starts a call that has an identifier.
    struct CallPart {
        bool hasCallInfo = false;
        bool startsCall = false;
        bool operator==(const CallPart&) const = default;
    };
    // The same answer, read from the layer's own fields by a class that can tell without making the
    // message; empty when it cannot.
    virtual std::optional<CallPart> PeekCallPart() const { return std::nullopt; }
    // The summary of the layer's call message, or the layer's own summary when it has none: what an
    // arrow of a ladder says.
    virtual std::string GetCallSummary() const;
    // Decodes the frame again and returns its full decode text.
    virtual std::string DecodeDetails() const;

    std::string_view GetName() const override { return summary_; }
    CExtensionProtocol* GetProtocol() const override;
    bool HasCallInfo() const override;
    bool StartsCall() const override;
    std::string GetCallId() const override;
    bool Dump(int level, std::uint32_t offset, std::ostream& out) const override;
    std::span<const std::uint8_t> GetData() const override;
    std::int64_t GetCaptureMicroseconds() const override { return GetTime().ToMicroseconds(); }

    // The type id, with the class variant in the high half.
    std::uint32_t GetTypeWord() const final;
    std::uint32_t Write(CSerialFile& file) const final;
    std::uint32_t Read(CSerialFile& file) final;

protected:
    // The tag at which this protocol's part of the decoder's summary begins.
    virtual std::string_view GetMarker() const { return {}; }
    // Tells apart the classes that share a type id, so that each returns from the cache as itself.
    virtual std::uint16_t GetClassVariant() const { return IsStreamTransport() ? 1 : 0; }
    // Lists every field of the class behind those of its base, for the cache pages.
    virtual void Serialize(CRecordArchive& archive);

private:
    enum class CallRole : std::uint8_t { Unknown, None, Member, Start };

    CallRole GetCallRole() const;

    std::unique_ptr<CFrame> frame_;
    CSummaryText summary_;
    // Made on first use; the first thread to store it wins.
    mutable std::atomic<const std::string*> callId_ = nullptr;
    // Every row asks, and the answer costs a call message. Threads that race here store the same value.
    // Last, so that the fields of a derived class begin in the padding behind it.
    mutable std::atomic<CallRole> callRole_ = CallRole::Unknown;
};

using LayerHandle = Handle<const CLayer>;
using CLayerStore = CFrameStore<CLayer>;

}  // namespace tamsor
