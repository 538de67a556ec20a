#include "engine/capture/call_key_index.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "engine/layers/call_message.h"
#include "engine/layers/h323/h225_layer.h"
#include "engine/layers/h323/h245_layer.h"
#include "engine/layers/h323/ras_layer.h"
#include "engine/layers/megaco/megaco_layer.h"
#include "engine/layers/mgcp/mgcp_layer.h"
#include "engine/layers/sip/sip_layer.h"
#include "engine/layers/t38/t38_layer.h"
#include "engine/layers/tdm/q931_layer.h"

namespace tamsor {
namespace {

// What a layer's call messages carry.
struct CallKey {
    std::string_view callId;
    std::span<const MediaEndpoint> announced;
    Handle<CCallMessage> message{};  // where the identifier lives, when a message had to be made
    // By CallTie; 0 for none. A message without a transaction compares as the empty one, so that is a tie
    // too.
    std::array<std::uint64_t, CCallKeyIndex::kTies> ties{};
    // Whether its call message may start a call: never false for a message that does.
    bool mayStartCall = false;
};

void SetTie(CallKey& key, CallTie kind, std::string_view text) {
    key.ties[static_cast<std::size_t>(kind)] = CCallKeyIndex::HashTie(text);
}

// Most messages of a transaction name their call; a builder that ties by transaction only the messages
// that do not looks at these alone.
void SetTransaction(CallKey& key, std::string_view transaction, bool namesCall) {
    SetTie(key, CallTie::Transaction, transaction);
    if (!namesCall) {
        SetTie(key, CallTie::UnnamedTransaction, transaction);
    }
}

std::optional<CallKey> ReadSipKey(const CLayer& layer) {
    const CSipInfo* info = GetLayerInfo<CSipInfo>(layer);
    if (!info) {
        return std::nullopt;
    }
    return CallKey{.callId = info->GetCallId(layer.GetFrame().GetData()),
                   .announced = info->GetMediaEndpoints(),
                   .mayStartCall = info->GetMethod() == SipMethodId::Invite};
}

// A fax packet carries the identifier of the call that announced its port, fixed when it was decoded.
std::optional<CallKey> ReadT38Key(const CLayer& layer) {
    const CT38FaxInfo* info = GetLayerInfo<CT38FaxInfo>(layer);
    return info ? std::optional(CallKey{info->GetCallId()}) : std::nullopt;
}

// Commands name their call only sometimes; responses are tied by transaction and notifications by endpoint.
std::optional<CallKey> ReadMgcpKey(const CLayer& layer) {
    const CMgcpInfo* info = GetMgcpInfo(layer);
    if (!info) {
        return std::nullopt;
    }
    CallKey key{info->GetCallId(), info->GetMediaEndpoints()};
    SetTransaction(key, info->GetTransactionId(), !info->GetCallId().empty());
    SetTie(key, CallTie::Endpoint, info->GetEndpointId());
    key.mayStartCall = info->GetVerb() == MgcpVerbId::Crcx;
    return key;
}

// The call message is the first transaction's, and its call the first context of that transaction. A
// request for a new context names none yet, and neither does a context named like its transaction.
std::optional<CallKey> ReadMegacoKey(const CLayer& layer) {
    const CMegacoInfo* info = GetLayerInfo<CMegacoInfo>(layer);
    if (!info) {
        return std::nullopt;
    }
    CallKey key{{}, info->GetMediaEndpoints()};
    std::string_view transaction;
    if (!info->GetTransactions().empty()) {
        const CMegacoTransaction& first = info->GetTransactions().front();
        if (!first.contexts.empty()) {
            key.callId = first.contexts.front().id;
        }
        transaction = first.id;
    }
    SetTransaction(key, transaction,
                   !key.callId.empty() && key.callId != kUnchosenCallId && key.callId != transaction);
    // Only a request for a new context starts a call.
    key.mayStartCall = key.callId == kUnchosenCallId;
    return key;
}

template <class Info>
std::optional<CallKey> ReadH323Key(const CLayer& layer) {
    const Info* info = GetLayerInfo<Info>(layer);
    if (!info) {
        return std::nullopt;
    }
    CallKey key{info->GetCallId(), info->GetMediaEndpoints()};
    // Of H.323's messages only a Setup starts a call.
    if constexpr (requires { Info::kSetup; }) {
        key.mayStartCall = info->GetMessageType() == Info::kSetup;
    }
    return key;
}

// A confirm or reject names no call; it shares its request's sequence number.
std::optional<CallKey> ReadRasKey(const CLayer& layer) {
    const CRasInfo* info = GetLayerInfo<CRasInfo>(layer);
    if (!info) {
        return std::nullopt;
    }
    CallKey key{info->GetCallId()};
    SetTransaction(key, std::to_string(static_cast<std::int32_t>(info->GetSequenceNumber())),
                   !info->GetCallId().empty());
    return key;
}

// Circuit calls are few and their layers compose the identifier, so their call message says it.
std::optional<CallKey> ReadMessageKey(const CLayer& layer) {
    Handle<CCallMessage> message = layer.CreateCallMessage(CallMessageMode::Flow);
    if (!message) {
        return std::nullopt;
    }
    const std::string_view callId = message->callId;
    const bool startsCall = message->startsCall;
    return CallKey{.callId = callId, .message = std::move(message), .mayStartCall = startsCall};
}

// A Corvomux line names its call by its context; the other layers of its type are plain TCP.
std::optional<CallKey> ReadCorvomuxKey(const CLayer& layer) {
    const auto* corvomux = dynamic_cast<const CCorvomuxLayer*>(&layer);
    return corvomux ? std::optional(CallKey{corvomux->GetContext()}) : std::nullopt;
}

struct KeyReader {
    LayerTypeId type;
    std::optional<CallKey> (*read)(const CLayer& layer);
};

// Only protocols whose stored layer carries the very identifier, transaction and endpoint that every mode
// of their call message gives; a layer that learns its call from a detailed decode cannot be found here.
constexpr KeyReader kKeyReaders[] = {
    {LayerTypeId::Sip, ReadSipKey},
    {LayerTypeId::T38, ReadT38Key},
    {LayerTypeId::Tdm, ReadMessageKey},
    {LayerTypeId::Q931, ReadMessageKey},
    {LayerTypeId::Mgcp, ReadMgcpKey},
    {LayerTypeId::Megaco, ReadMegacoKey},
    {LayerTypeId::H225, ReadH323Key<CH225Info>},
    {LayerTypeId::H245, ReadH323Key<CH245Info>},
    {LayerTypeId::H225Ras, ReadRasKey},
    {LayerTypeId::Tcp, ReadCorvomuxKey},
};

// By LayerTypeId, so that each of the store's frames costs one look; null for a type without keys.
constexpr auto kReaderByType = [] {
    std::array<std::optional<CallKey> (*)(const CLayer&), 32> byType{};
    for (const KeyReader& reader : kKeyReaders) {
        byType[static_cast<std::size_t>(reader.type)] = reader.read;
    }
    return byType;
}();

auto FindReader(LayerTypeId type) {
    const auto slot = static_cast<std::size_t>(type);
    return slot < kReaderByType.size() ? kReaderByType[slot] : nullptr;
}

void PrefetchLines(const void* object, std::size_t lines, std::size_t lineSize) {
    for (std::size_t line = 0; line < lines; ++line) {
        __builtin_prefetch(static_cast<const char*>(object) + line * lineSize);
    }
}

std::string_view SipCallIdOf(const CLayer& layer) {
    const CSipInfo* info = GetLayerInfo<CSipInfo>(layer);
    return info ? info->GetCallId(layer.GetFrame().GetData()) : std::string_view();
}

constexpr std::size_t kPorts = 0x10000;
// Most calls have a handful of messages, and a port is announced a few times; room for them comes in one
// block. The allocator hands out no block of less than 24 bytes, and then steps of 16, so these take
// blocks no larger than room for one and for eight would.
constexpr std::size_t kFirstNumbers = 10;
constexpr std::size_t kFirstPortNumbers = 6;

std::size_t TypeSlot(LayerTypeId type) {
    return static_cast<std::size_t>(type) % 32;
}

// FNV-1a, 64 bits.
constexpr std::uint64_t kHashBasis = 0xCBF29CE484222325;
constexpr std::uint64_t kHashPrime = 0x100000001B3;

// The protocols compare these texts without regard to ASCII case alone; the locale's folding would also
// join bytes of other letters, and differently on each machine.
constexpr unsigned char FoldAsciiCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

std::uint64_t CCallKeyIndex::HashTie(std::string_view text) {
    std::uint64_t hash = kHashBasis;
    for (const char c : text) {
        hash = (hash ^ FoldAsciiCase(c)) * kHashPrime;
    }
    // 0 stands for no tie.
    return hash != 0 ? hash : 1;
}

void CCallKeyIndex::Selection::AddCallId(std::string_view callId) {
    if (std::ranges::find(callIds_, callId) == callIds_.end()) {
        callIds_.emplace_back(callId);
        callIdHashes_.push_back(HashText(callId));
    }
}

bool CCallKeyIndex::Selection::AddAnnouncedPort(std::uint16_t port) {
    if (std::ranges::find(ports_, port) != ports_.end()) {
        return false;
    }
    ports_.push_back(port);
    return true;
}

bool CCallKeyIndex::Selection::AddTie(CallTie kind, std::string_view text) {
    const std::pair tie(kind, HashTie(text));
    if (std::ranges::find(ties_, tie) != ties_.end()) {
        return false;
    }
    ties_.push_back(tie);
    return true;
}

CCallKeyIndex::CCallKeyIndex() : reader_([this](const std::stop_token& stop) { ReadHandedOver(stop); }) {}

CCallKeyIndex::~CCallKeyIndex() {
    reader_.request_stop();
    reader_.join();
}

void CCallKeyIndex::Add(std::span<const LayerHandle> layers) {
    if (layers.empty()) {
        return;
    }
    const std::lock_guard lock(handOverMutex_);
    if (handedOver_.empty() || handedOver_.back().dropBefore) {
        // Room for what is handed over before the index's thread reads it, at once: grown layer by
        // layer it would be moved a dozen times over for each hand-over.
        handedOver_.emplace_back().layers.reserve(kFramesRead);
    }
    Work& work = handedOver_.back();
    // Most frames of a capture are media, which carry no call key, and are only counted.
    for (const LayerHandle& layer : layers) {
        if (const LayerTypeId type = layer->GetTypeId(); FindReader(type)) {
            work.layers.push_back({framesGiven_, type, layer});
        }
        ++framesGiven_;
    }
    work.frames += layers.size();
    framesHandedOver_ += layers.size();
    work.end = framesGiven_;
    work.through = ++handOvers_;
    if (framesHandedOver_ >= kFramesRead || questionsWaiting_ > 0) {
        handOverChanged_.notify_all();
    }
}

void CCallKeyIndex::ReadHandedOver(const std::stop_token& stop) {
    std::unique_lock handOverLock(handOverMutex_);
    for (;;) {
        const bool due = handOverChanged_.wait(handOverLock, stop, [this] {
            return framesHandedOver_ >= kFramesRead || (questionsWaiting_ > 0 && !handedOver_.empty());
        });
        if (!due) {
            return;
        }
        Work work = std::move(handedOver_.front());
        handedOver_.pop_front();
        framesHandedOver_ -= work.frames;
        const std::uint64_t clears = clears_;
        handOverLock.unlock();
        {
            // A clear in between makes this work void.
            const std::lock_guard lock(mutex_);
            if (clears == clears_) {
                ReadLocked(work.layers);
                end_ = std::max(end_, work.end);
                if (work.dropBefore) {
                    DropBeforeLocked(*work.dropBefore);
                }
            }
        }
        const std::uint64_t through = work.through;
        work = {};
        handOverLock.lock();
        if (clears == clears_) {
            handOversRead_ = through;
        }
        if (questionsWaiting_ > 0) {
            handOverChanged_.notify_all();
        }
    }
}

void CCallKeyIndex::WaitUntilRead() const {
    std::unique_lock lock(handOverMutex_);
    const std::uint64_t given = handOvers_;
    const std::uint64_t clears = clears_;
    if (handOversRead_ >= given) {
        return;
    }
    ++questionsWaiting_;
    // The index's thread otherwise waits for a fuller hand-over.
    handOverChanged_.notify_all();
    handOverChanged_.wait(lock, [&] { return handOversRead_ >= given || clears_ != clears; });
    --questionsWaiting_;
}

void CCallKeyIndex::ReadLocked(std::span<const Keyed> layers) {
    // Thousands of frames have been stored since these layers were made, on other cores: each layer is
    // asked for well ahead, and its frame once the layer that points to it has come in, so that a layer
    // costs no wait of its own.
    constexpr std::size_t kLayerAhead = 24;
    constexpr std::size_t kFrameAhead = 16;
    constexpr std::size_t kTextAhead = 8;
    constexpr std::size_t kSlotAhead = 3;
    constexpr std::size_t kLayerLines = 4;
    constexpr std::size_t kLineSize = 64;
    for (std::size_t next = 0; next < std::min(layers.size(), kLayerAhead); ++next) {
        PrefetchLines(&*layers[next].layer, kLayerLines, kLineSize);
    }
    // The identifier of a SIP layer a few places ahead and its hash, each worked out once for the
    // prefetches and for the entry itself; a hash of 0 is worked out again.
    struct Ahead {
        std::string_view callId;
        std::uint64_t hash = 0;
    };
    constexpr std::size_t kAheadPlaces = 16;
    static_assert(kTextAhead < kAheadPlaces && kSlotAhead < kTextAhead);
    std::array<Ahead, kAheadPlaces> ahead{};
    const auto isSip = [&](std::size_t index) {
        return index < layers.size() && layers[index].type == LayerTypeId::Sip;
    };
    for (std::size_t index = 0; index < layers.size(); ++index) {
        if (index + kLayerAhead < layers.size()) {
            PrefetchLines(&*layers[index + kLayerAhead].layer, kLayerLines, kLineSize);
        }
        if (index + kFrameAhead < layers.size()) {
            __builtin_prefetch(&layers[index + kFrameAhead].layer->GetFrame());
        }
        // A SIP message's identifier is read from its frame's bytes, which are as cold as the layer was,
        // and then leads to a slot of the table that is as likely to be.
        Ahead& text = ahead[(index + kTextAhead) % kAheadPlaces];
        text = {};
        if (isSip(index + kTextAhead)) {
            text.callId = SipCallIdOf(*layers[index + kTextAhead].layer);
            if (!text.callId.empty()) {
                __builtin_prefetch(text.callId.data());
                __builtin_prefetch(text.callId.data() + text.callId.size() - 1);
            }
        }
        if (Ahead& slot = ahead[(index + kSlotAhead) % kAheadPlaces]; !slot.callId.empty()) {
            slot.hash = HashText(slot.callId);
            byType_[TypeSlot(LayerTypeId::Sip)].byCallId.PrefetchSlot(slot.hash);
        }
        AddLocked(layers[index].number, layers[index].type, *layers[index].layer,
                  ahead[index % kAheadPlaces].hash);
    }
}

void CCallKeyIndex::AddLocked(FrameNumber number, LayerTypeId type, const CLayer& layer,
                              std::uint64_t callIdHash) {
    const std::optional<CallKey> key = FindReader(type)(layer);
    end_ = number + 1;
    if (!key) {
        return;
    }
    TypeKeys& keys = byType_[TypeSlot(type)];
    // A message without an identifier belongs to no call.
    if (!key->callId.empty()) {
        const std::string_view callId = key->callId;
        const std::string_view texts = keys.callIds;
        auto [entry, isNew] = keys.byCallId.FindOrAdd(
            callIdHash != 0 ? callIdHash : HashText(callId),
            [&](const CallIdEntry& known) {
                return known.textLength == callId.size() &&
                       std::memcmp(texts.data() + known.textOffset, callId.data(), callId.size()) == 0;
            },
            [&] {
                CallIdEntry made{0, static_cast<std::uint32_t>(texts.size()),
                                 static_cast<std::uint32_t>(callId.size())};
                made.numbers.reserve(kFirstNumbers);
                return made;
            });
        if (isNew) {
            keys.callIds.append(callId);
        }
        entry.numbers.push_back(number);
    }
    if (!key->announced.empty()) {
        keys.announcing.push_back(number);
        keys.byAnnouncedPort.resize(kPorts / kPortBlockSize);
        for (const MediaEndpoint& endpoint : key->announced) {
            std::unique_ptr<PortBlock>& block = keys.byAnnouncedPort[endpoint.port / kPortBlockSize];
            if (!block) {
                block = std::make_unique<PortBlock>();
            }
            Numbers& numbers = (*block)[endpoint.port % kPortBlockSize];
            if (numbers.empty() || numbers.back() != number) {
                if (numbers.capacity() == 0) {
                    numbers.reserve(kFirstPortNumbers);
                }
                numbers.push_back(number);
            }
        }
    }
    AddTies(keys, key->ties, number);
    if (key->mayStartCall) {
        keys.callStarts.push_back(number);
    }
}

void CCallKeyIndex::AddTies(TypeKeys& keys, std::span<const std::uint64_t, kTies> ties, FrameNumber number) {
    for (std::size_t kind = 0; kind < kTies; ++kind) {
        if (ties[kind] != 0) {
            keys.byTie[kind][ties[kind]].push_back(number);
        }
    }
}

void CCallKeyIndex::DropBefore(FrameNumber first) {
    const std::lock_guard lock(handOverMutex_);
    if (handedOver_.empty()) {
        handedOver_.emplace_back();
    }
    // A later cut takes in an earlier one.
    handedOver_.back().end = framesGiven_;
    handedOver_.back().dropBefore = first;
    handedOver_.back().through = ++handOvers_;
}

void CCallKeyIndex::DropBeforeLocked(FrameNumber first) {
    if (first <= first_ || first > end_) {
        return;
    }
    droppedSinceForgotten_ += first - first_;
    first_ = first;
    // Searches pass over the numbers of dropped frames, so they may wait until there are as many as kept.
    if (droppedSinceForgotten_ > std::max<FrameNumber>(end_ - first_, kSlack)) {
        ForgetDropped();
    }
}

void CCallKeyIndex::ForgetDropped() {
    const auto forget = [this](Numbers& numbers) {
        numbers.erase(numbers.begin(), std::ranges::lower_bound(numbers, first_));
    };
    for (TypeKeys& keys : byType_) {
        const std::size_t calls = keys.byCallId.size();
        for (CallIdEntry& entry : keys.byCallId.GetEntries()) {
            forget(entry.numbers);
        }
        keys.byCallId.EraseIf([](const CallIdEntry& entry) { return entry.numbers.empty(); });
        if (keys.byCallId.size() != calls) {
            // The identifiers of forgotten calls give their room back.
            std::string kept;
            for (CallIdEntry& entry : keys.byCallId.GetEntries()) {
                const auto offset = static_cast<std::uint32_t>(kept.size());
                kept.append(keys.callIds, entry.textOffset, entry.textLength);
                entry.textOffset = offset;
            }
            keys.callIds = std::move(kept);
        }
        for (const std::unique_ptr<PortBlock>& block : keys.byAnnouncedPort) {
            if (block) {
                std::ranges::for_each(*block, forget);
            }
        }
        forget(keys.callStarts);
        forget(keys.announcing);
        for (auto& byHash : keys.byTie) {
            for (auto entry = byHash.begin(); entry != byHash.end();) {
                forget(entry->second);
                entry = entry->second.empty() ? byHash.erase(entry) : std::next(entry);
            }
        }
    }
    droppedSinceForgotten_ = 0;
}

CCallKeyIndex::Taken CCallKeyIndex::TakeAllLocked() {
    Taken taken;
    taken.unread.swap(handedOver_);
    framesHandedOver_ = 0;
    framesGiven_ = 0;
    handOvers_ = 0;
    handOversRead_ = 0;
    ++clears_;
    handOverChanged_.notify_all();
    first_ = 0;
    end_ = 0;
    droppedSinceForgotten_ = 0;
    std::swap(taken.keys, byType_);
    return taken;
}

void CCallKeyIndex::Clear() {
    Taken taken;
    {
        const std::lock_guard lock(mutex_);
        const std::lock_guard handOverLock(handOverMutex_);
        const bool empty = end_ == 0 && handedOver_.empty();
        taken = TakeAllLocked();
        if (empty) {
            return;
        }
    }
    // Tens of thousands of small blocks would hold the interface thread for tens of milliseconds, and
    // so would waiting for the last clear's.
    release_.Release(std::move(taken));
}

const CCallKeyIndex::CallIdEntry* CCallKeyIndex::FindCallId(const TypeKeys& keys, std::string_view callId,
                                                            std::uint64_t hash) {
    const std::string_view texts = keys.callIds;
    return keys.byCallId.Find(hash, [&](const CallIdEntry& known) {
        return texts.substr(known.textOffset, known.textLength) == callId;
    });
}

void CCallKeyIndex::ClearForExit() {
    // Freeing them on a thread of their own would only make the end of the process wait for it. They
    // stay reachable, so that a leak check does not take them for lost.
    static auto* const abandoned = new std::deque<Taken>;
    const std::lock_guard lock(mutex_);
    const std::lock_guard handOverLock(handOverMutex_);
    abandoned->push_back(TakeAllLocked());
}

template <class Visit>
void CCallKeyIndex::ForEachList(const Selection& selection, Visit visit) const {
    for (const LayerTypeId type : selection.types_) {
        const TypeKeys& keys = byType_[TypeSlot(type)];
        for (std::size_t index = 0; index < selection.callIds_.size(); ++index) {
            if (const CallIdEntry* found =
                    FindCallId(keys, selection.callIds_[index], selection.callIdHashes_[index])) {
                visit(found->numbers);
            }
        }
        if (!keys.byAnnouncedPort.empty()) {
            for (const std::uint16_t port : selection.ports_) {
                if (const PortBlock* block = keys.byAnnouncedPort[port / kPortBlockSize].get()) {
                    visit((*block)[port % kPortBlockSize]);
                }
            }
        }
        if (selection.callStarts_) {
            visit(keys.callStarts);
        }
        if (selection.announcing_) {
            visit(keys.announcing);
        }
        for (const auto& [kind, hash] : selection.ties_) {
            const auto& byHash = keys.byTie[static_cast<std::size_t>(kind)];
            if (const auto found = byHash.find(hash); found != byHash.end()) {
                visit(found->second);
            }
        }
    }
}

template <class Pick>
FrameNumber CCallKeyIndex::Find(FrameRange range, const Selection& selection, Pick pick) const {
    WaitUntilRead();
    const std::lock_guard lock(mutex_);
    const FrameRange kept{std::max(range.first, first_), std::min(range.end, end_)};
    FrameNumber found = kNoFrame;
    if (kept.first < kept.end) {
        ForEachList(selection, [&](const Numbers& numbers) { pick(numbers, kept, found); });
    }
    return found;
}

FrameNumber CCallKeyIndex::FindFirst(FrameRange range, const Selection& selection) const {
    return Find(range, selection, [](const Numbers& numbers, FrameRange kept, FrameNumber& found) {
        const auto next = std::ranges::lower_bound(numbers, kept.first);
        if (next != numbers.end() && *next < kept.end && *next < found) {
            found = *next;
        }
    });
}

FrameNumber CCallKeyIndex::FindLast(FrameRange range, const Selection& selection) const {
    return Find(range, selection, [](const Numbers& numbers, FrameRange kept, FrameNumber& found) {
        const auto after = std::ranges::lower_bound(numbers, kept.end);
        if (after != numbers.begin() && *std::prev(after) >= kept.first &&
            (found == kNoFrame || *std::prev(after) > found)) {
            found = *std::prev(after);
        }
    });
}

}  // namespace tamsor
