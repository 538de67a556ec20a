// The user's port assignments: stored in the settings, applied to the decode engine, and listed for the
// port-assignment window. Interface thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "libs/decode/port_protocol.h"

namespace tamsor {

class CRegistryKey;

enum class PortMapColumn { Port, Name, Transport, Type };

struct PortMapRow {
    enum class Kind { Default, Extension, Custom };

    std::uint32_t port = 0;
    std::string protocolName;
    TransportCode transport = TransportCode::Udp;
    Kind kind = Kind::Default;

    std::string GetText(PortMapColumn column) const;
};

class CPortMap {
public:
    // Gives the engine the default ports of every extension protocol. At start-up this comes before Load,
    // so that the user's assignments win.
    static void RegisterExtensionPorts();

    // What a port can be assigned to. Extension entry n is offered as PortProtocolId::Extension + n.
    static std::map<PortProtocolId, std::string> GetProtocolNames(bool showCorvomux);
    static std::map<TransportCode, std::string> GetTransportNames();

    // Reads the stored assignments and applies them.
    void Load();

    // Applies and stores an assignment. False, and nothing changes, unless the port is from 1 to 65535 and
    // the protocol and transport are among those offered.
    bool AddMapping(std::int64_t port, PortProtocolId protocol, TransportCode transport);
    // What the user picks for a frame's ports: one of the two, and a protocol; nothing on Cancel.
    struct PortChoice {
        std::uint32_t port = 0;
        PortProtocolId protocol = PortProtocolId::None;
    };
    using PortChooser = std::function<std::optional<PortChoice>(
        std::uint32_t sourcePort, std::uint32_t destinationPort, TransportCode transport)>;
    enum class ChoiceResult { Applied = 1, Cancelled = 2 };
    // "Decode Packet As...": lets `choose` ask the user, then applies and stores the choice for the
    // frame's transport. A choice that AddMapping refuses counts as Cancel.
    ChoiceResult AddMappingForPorts(std::uint32_t sourcePort, std::uint32_t destinationPort,
                                    TransportCode transport, const PortChooser& choose);
    // Does nothing unless the user has assigned the port.
    void RemoveMapping(std::uint32_t port, TransportCode transport);

    std::vector<PortMapRow> GetRows(bool showDefaultPorts, bool showCorvomux,
                                    PortMapColumn sortColumn = PortMapColumn::Name) const;

private:
    struct Mapping : PortMapEntry {
        // Tells apart the extensions, whose protocol is always PortProtocolId::Extension.
        std::string extensionName;
    };

    static std::vector<Mapping> ExtensionDefaults();
    static void ConvertOldLayout(CRegistryKey& key);
    static void ApplyToEngine(const Mapping& mapping);
    static void SaveMapping(const CRegistryKey& key, const Mapping& mapping);

    void ApplyEntry(const Mapping& mapping);
    bool Forget(std::uint32_t port, TransportCode transport);

    std::vector<Mapping> mappings_;
};

}  // namespace tamsor
