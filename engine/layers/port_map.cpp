#include "engine/layers/port_map.h"

#include <algorithm>
#include <charconv>

#include "engine/base/registry_key.h"
#include "engine/base/text.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {

namespace {

constexpr std::string_view kPortMapKey = R"(Software\Vantrel\Tamsorix\PortMap)";
constexpr char kConvertedValue[] = "Converted";
constexpr char kProtocolValue[] = "Protocol";
constexpr char kTransportValue[] = "BaseProtocol";
constexpr char kExtensionNameValue[] = "ExtensionName";

constexpr auto kFirstExtensionId = static_cast<std::uint32_t>(PortProtocolId::Extension);

constexpr std::pair<PortProtocolId, std::string_view> kProtocolNames[] = {
    {PortProtocolId::Sip, "SIP"},
    {PortProtocolId::Megaco, "MEGACO"},
    {PortProtocolId::Mgcp, "MGCP"},
    {PortProtocolId::Rtp, "RTP"},
    {PortProtocolId::H225, "H.225"},
    {PortProtocolId::H245, "H.245"},
    {PortProtocolId::H248, "H.248"},
    {PortProtocolId::H225Ras, "H.225 RAS"},
    {PortProtocolId::Corvomux, "Corvomux"},
    {PortProtocolId::Rtcp, "RTCP"},
    {PortProtocolId::None, "None"},
    {PortProtocolId::T38, "T38"},
    {PortProtocolId::IsdnBackhaul, "ISDN Backhaul"},
    {PortProtocolId::QsigBackhaul, "QSIG Backhaul"},
};

// In the order of PortMapRow::Kind.
constexpr const char* kKindNames[] = {"default", "extension", "custom"};

const CProtocolExtensionManager& Extensions() {
    return CProtocolExtensionManager::Instance();
}

std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    text = Trim(text);
    std::uint32_t number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() ? std::optional(number) : std::nullopt;
}

bool IsPort(std::int64_t number) {
    return number >= 1 && number <= UINT16_MAX;
}

bool IsTransport(TransportCode transport) {
    return transport == TransportCode::Udp || transport == TransportCode::Tcp;
}

// Every extension is stored under the one id.
PortProtocolId StoredProtocol(std::uint32_t id) {
    return static_cast<PortProtocolId>(std::min(id, kFirstExtensionId));
}

// Extensions write 0 for UDP and 1 for TCP.
TransportCode ExtensionTransport(std::uint32_t number) {
    return number == 0   ? TransportCode::Udp
           : number == 1 ? TransportCode::Tcp
                         : static_cast<TransportCode>(number);
}

}  // namespace

std::string PortMapRow::GetText(PortMapColumn column) const {
    switch (column) {
    case PortMapColumn::Port:
        return std::to_string(port);
    case PortMapColumn::Name:
        return protocolName;
    case PortMapColumn::Transport:
        return CPortMap::GetTransportNames()[transport];
    case PortMapColumn::Type:
        return kKindNames[static_cast<int>(kind)];
    }
    return {};
}

void CPortMap::RegisterExtensionPorts() {
    for (const Mapping& mapping : ExtensionDefaults()) {
        ApplyToEngine(mapping);
    }
}

std::map<PortProtocolId, std::string> CPortMap::GetProtocolNames(bool showCorvomux) {
    std::map<PortProtocolId, std::string> names(std::begin(kProtocolNames), std::end(kProtocolNames));
    if (!showCorvomux) {
        names.erase(PortProtocolId::Corvomux);
    }
    std::uint32_t id = kFirstExtensionId;
    for (const ExtensionProtocolEntry& entry : Extensions().GetProtocols()) {
        names[static_cast<PortProtocolId>(id++)] = entry.name;
    }
    return names;
}

std::map<TransportCode, std::string> CPortMap::GetTransportNames() {
    return {{TransportCode::Udp, "UDP"}, {TransportCode::Tcp, "TCP"}};
}

void CPortMap::Load() {
    mappings_.clear();
    CRegistryKey key;
    if (key.Create(kPortMapKey)) {
        ConvertOldLayout(key);
    } else {
        key.Open(kPortMapKey, RegistryAccess::ReadOnly);
    }
    for (const std::string& name : key.EnumSubKeys()) {
        CRegistryKey stored;
        stored.Open(key, name, RegistryAccess::ReadOnly);
        const std::uint32_t port = ParseNumber(name).value_or(0);
        const auto protocol = stored.QueryDword(kProtocolValue);
        const auto transport = static_cast<TransportCode>(stored.QueryDword(kTransportValue).value_or(0));
        if (IsPort(port) && protocol && IsTransport(transport)) {
            ApplyEntry({{port, StoredProtocol(*protocol), transport},
                        stored.QueryString(kExtensionNameValue).value_or("")});
        }
    }
}

// Assignments used to be values named by their port, with the transport in the high half of the number.
void CPortMap::ConvertOldLayout(CRegistryKey& key) {
    if (key.QueryDword(kConvertedValue)) {
        return;
    }
    for (const std::string& name : key.EnumValues()) {
        const auto port = ParseNumber(name);
        if (const auto packed = key.QueryDword(name); port && packed) {
            const auto transport = static_cast<TransportCode>(*packed >> 16);
            SaveMapping(key, {{*port, StoredProtocol(*packed & 0xFFFF), transport}, {}});
            key.DeleteValue(name);
        }
    }
    key.SetDword(kConvertedValue, 1);
}

bool CPortMap::AddMapping(std::int64_t port, PortProtocolId protocol, TransportCode transport) {
    const auto names = GetProtocolNames(true);
    if (!IsPort(port) || !IsTransport(transport) || !names.contains(protocol)) {
        return false;
    }
    const PortProtocolId stored = StoredProtocol(static_cast<std::uint32_t>(protocol));
    const Mapping mapping{{static_cast<std::uint32_t>(port), stored, transport},
                          stored == PortProtocolId::Extension ? names.at(protocol) : std::string()};
    ApplyEntry(mapping);
    if (CRegistryKey key; key.Create(kPortMapKey)) {
        SaveMapping(key, mapping);
    }
    return true;
}

CPortMap::ChoiceResult CPortMap::AddMappingForPorts(std::uint32_t sourcePort, std::uint32_t destinationPort,
                                                    TransportCode transport, const PortChooser& choose) {
    const std::optional<PortChoice> choice = choose(sourcePort, destinationPort, transport);
    const bool offered = choice && (choice->port == sourcePort || choice->port == destinationPort);
    return offered && AddMapping(choice->port, choice->protocol, transport) ? ChoiceResult::Applied
                                                                            : ChoiceResult::Cancelled;
}

void CPortMap::RemoveMapping(std::uint32_t port, TransportCode transport) {
    if (!Forget(port, transport)) {
        return;
    }
    CDecodeEngine::Instance().RemovePortProtocol(port, transport);
    CDecodeEngine::Instance().RemovePortExtension(port, transport);
    // What the assignment had hidden comes back: an extension's default, and the other transport's subkey.
    for (const Mapping& mapping : ExtensionDefaults()) {
        if (mapping.port == port && mapping.transport == transport) {
            ApplyToEngine(mapping);
        }
    }
    CRegistryKey key;
    key.Open(kPortMapKey);
    key.DeleteKey(std::to_string(port));
    for (const Mapping& mapping : mappings_) {
        if (mapping.port == port) {
            SaveMapping(key, mapping);
        }
    }
}

std::vector<PortMapRow> CPortMap::GetRows(bool showDefaultPorts, bool showCorvomux,
                                          PortMapColumn sortColumn) const {
    auto names = GetProtocolNames(showCorvomux);
    std::vector<PortMapRow> rows;
    const auto addRow = [&](const Mapping& mapping, PortMapRow::Kind kind) {
        const bool isExtension = mapping.protocol == PortProtocolId::Extension;
        rows.push_back({mapping.port, isExtension ? mapping.extensionName : names[mapping.protocol],
                        mapping.transport, kind});
    };
    if (showDefaultPorts) {
        for (const PortMapEntry& entry : kDefaultPorts) {
            addRow({entry, {}}, PortMapRow::Kind::Default);
        }
    }
    for (const Mapping& mapping : ExtensionDefaults()) {
        addRow(mapping, PortMapRow::Kind::Extension);
    }
    for (const Mapping& mapping : mappings_) {
        addRow(mapping, PortMapRow::Kind::Custom);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const PortMapRow& left, const PortMapRow& right) {
        return sortColumn == PortMapColumn::Port ? left.port < right.port
                                                 : left.GetText(sortColumn) < right.GetText(sortColumn);
    });
    return rows;
}

std::vector<CPortMap::Mapping> CPortMap::ExtensionDefaults() {
    std::vector<Mapping> defaults;
    for (const ExtensionProtocolEntry& entry : Extensions().GetProtocols()) {
        for (const std::string& text : entry.defaultPorts) {
            const std::vector<std::string_view> parts = Split(text, ':');
            const auto transport = ParseNumber(parts[0]);
            const std::uint32_t port = parts.size() > 1 ? ParseNumber(parts[1]).value_or(0) : 0;
            if (transport && IsPort(port)) {
                defaults.push_back(
                    {{port, PortProtocolId::Extension, ExtensionTransport(*transport)}, entry.name});
            }
        }
    }
    return defaults;
}

void CPortMap::ApplyToEngine(const Mapping& mapping) {
    CDecodeEngine& engine = CDecodeEngine::Instance();
    if (mapping.protocol == PortProtocolId::Extension) {
        engine.SetPortExtension(mapping.port, Extensions().FindProtocol(mapping.extensionName),
                                mapping.transport);
    }
    engine.SetPortProtocol(mapping.port, mapping.protocol, mapping.transport);
}

void CPortMap::SaveMapping(const CRegistryKey& key, const Mapping& mapping) {
    CRegistryKey stored;
    stored.Create(key, std::to_string(mapping.port));
    stored.SetDword(kProtocolValue, static_cast<std::uint32_t>(mapping.protocol));
    stored.SetDword(kTransportValue, static_cast<std::uint32_t>(mapping.transport));
    stored.SetString(kExtensionNameValue, mapping.extensionName);
}

void CPortMap::ApplyEntry(const Mapping& mapping) {
    ApplyToEngine(mapping);
    Forget(mapping.port, mapping.transport);
    mappings_.push_back(mapping);
}

bool CPortMap::Forget(std::uint32_t port, TransportCode transport) {
    const auto isOnPort = [&](const Mapping& each) {
        return each.port == port && each.transport == transport;
    };
    return std::erase_if(mappings_, isOnPort) > 0;
}

}  // namespace tamsor
