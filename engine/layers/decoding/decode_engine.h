// Turns frames into layers. It joins the decode library with the port maps, the announced ports and the
// protocol extensions. The processing worker decodes, in frame order, taking the guesses of the decode
// threads where its state confirms them; any thread may change the maps or re-decode.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/background_release.h"
#include "engine/layers/decoding/decode_guess.h"
#include "engine/layers/decoding/dynamic_port_table.h"
#include "engine/layers/layer.h"
#include "libs/decode/decoder.h"

namespace tamsor {

class CExtensionProtocol;

class CDecodeEngine final : private decode::DecodeCallbacks {
public:
    static CDecodeEngine& Instance();
    // An engine with maps and streams of its own.
    CDecodeEngine() = default;

    // Appends the frame's own layer, which takes the frame over, and then one layer for every reassembled
    // datagram and every further message that the frame completed.
    void DecodeFrame(std::unique_ptr<CFrame> frame, std::vector<Handle<CLayer>>& layers);
    std::vector<Handle<CLayer>> DecodeFrame(std::unique_ptr<CFrame> frame);
    // The same for a run of frames in frame order, each from a decode thread's guess: the guess's layer
    // when the maps it read are still the engine's and the endpoints it took for unannounced still are, so
    // that the result is the same. The engine is held once for the whole run. Each guess is taken over
    // where it stands, as its frame is: its layer is moved out or given up. An empty frame is passed by.
    void DecodeRun(std::span<std::unique_ptr<CFrame>> frames, std::span<DecodeGuess> guesses,
                   std::vector<Handle<CLayer>>& layers);

    // The maps as they are now; they never change in the hands of the caller.
    std::shared_ptr<const PortTables> GetPortTables() const;

    // The decode text of a layer's frame and of its extension items. It reads no state and takes no lock.
    static std::string RedecodeFrame(const CLayer& layer, PortProtocolId decodedAs = PortProtocolId::None);

    void SetPortProtocol(std::uint16_t port, PortProtocolId protocol, TransportCode transport);
    void RemovePortProtocol(std::uint16_t port, TransportCode transport);
    std::optional<PortProtocolId> GetPortProtocol(std::uint16_t port, TransportCode transport) const;

    // Which extension handles a port whose protocol is PortProtocolId::Extension.
    void SetPortExtension(std::uint16_t port, CExtensionProtocol* extension, TransportCode transport);
    void RemovePortExtension(std::uint16_t port, TransportCode transport);
    CExtensionProtocol* GetPortExtension(std::uint16_t port, TransportCode transport) const;

    // Forgets what the frames so far have left behind: fragments, streams and announced ports.
    void Reset();
    // Returns when the announced ports of every reset so far are freed.
    void WaitUntilReleased();
    // The same at the end of the process, which gives the memory of the announced ports back whole
    // instead of their being destroyed one by one.
    void ResetForExit();

private:
    std::optional<PortProtocolId> LookUpPort(std::uint16_t port, TransportCode transport) const override;
    std::optional<PortProtocolId> LookUpDynamicPort(std::uint16_t port, const IpAddress& address,
                                                    TransportCode transport) const override;
    bool IsDynamicPortSharedWithRtp(std::uint16_t port, const IpAddress& address,
                                    TransportCode transport) const override;
    decode::Framing FrameExtension(std::uint16_t port, Bytes stream, std::size_t scanned) const override;

    bool Confirms(const DecodeGuess& guess) const;
    void TakeGuess(std::unique_ptr<CFrame>&& frame, DecodeGuess&& guess, std::vector<Handle<CLayer>>& layers);
    // Replaces the maps with a changed copy.
    template <class Change>
    void ChangePortTables(Change change);

    // DecodeFrame with the engine held already, as a run holds it.
    void DecodeFrameLocked(std::unique_ptr<CFrame> frame, std::vector<Handle<CLayer>>& layers);
    Handle<CLayer> MakeLayer(std::unique_ptr<CFrame> frame, const decode::DecodeResult& result);
    // A frame from a TDM span: no follow-ups, and a builder of its link's family.
    Handle<CLayer> MakeTdmLayer(std::unique_ptr<CFrame> frame);

    mutable std::recursive_mutex mutex_;
    // Changed under both locks; the decode threads take the second one alone, to copy the pointer.
    mutable std::mutex portTablesMutex_;
    std::shared_ptr<const PortTables> portTables_ = std::make_shared<const PortTables>();
    // The version of portTables_, beside the state that every frame's check reads.
    std::uint64_t portsVersion_ = 0;
    CDynamicPortTable dynamicPorts_;
    decode::Decoder decoder_{*this};
    // The endpoints a capture announced, given up by a reset.
    CBackgroundRelease release_;
};

}  // namespace tamsor
