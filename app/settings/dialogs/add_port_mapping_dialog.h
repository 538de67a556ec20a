// "Add Port Mapping": one port-to-protocol assignment, for a free port number or for one of the two ports
// of a frame. Interface thread only.
#pragma once

#include <QDialog>
#include <map>
#include <optional>
#include <string>

#include "libs/decode/port_protocol.h"

class QComboBox;
class QLineEdit;

namespace tamsor {

struct PortMappingChoice {
    std::uint32_t port = 0;
    PortProtocolId protocol = PortProtocolId::None;
    TransportCode transport = TransportCode::Udp;
};

// The protocols a port on that transport can be given: H.225, H.245 and Corvomux run on TCP only, RTP and
// RTCP on UDP only.
std::map<PortProtocolId, std::string> FilterProtocolsForTransport(
    const std::map<PortProtocolId, std::string>& names, TransportCode transport);
// A port from 1 to 65535, or nothing.
std::optional<std::uint32_t> ParsePort(const QString& text);

class CAddPortMappingDlg : public QDialog {
    Q_OBJECT

public:
    using ProtocolNames = std::map<PortProtocolId, std::string>;
    using TransportNames = std::map<TransportCode, std::string>;

    // A free port number.
    CAddPortMappingDlg(ProtocolNames protocols, TransportNames transports, QWidget* parent = nullptr);
    // One of a frame's two ports, on the frame's transport.
    CAddPortMappingDlg(ProtocolNames protocols, TransportNames transports, std::uint32_t firstPort,
                       std::uint32_t secondPort, TransportCode transport, QWidget* parent = nullptr);

    void accept() override;
    const PortMappingChoice& Result() const { return result_; }

    QComboBox* PortCombo() const { return portChoice_; }
    QComboBox* BaseCombo() const { return base_; }
    QComboBox* TypeCombo() const { return type_; }
    QLineEdit* PortEdit() const { return port_; }

private:
    void Build();
    void FillTypes();

    ProtocolNames protocols_;
    TransportNames transports_;
    bool choiceMode_ = false;
    QComboBox* portChoice_;
    QComboBox* base_;
    QComboBox* type_;
    QLineEdit* port_;
    PortMappingChoice result_;
};

// The two forms of the dialog on the port map's names; nothing on Cancel.
std::optional<PortMappingChoice> AskForPortMapping(QWidget* parent);
std::optional<PortMappingChoice> AskForPortChoice(QWidget* parent, std::uint32_t sourcePort,
                                                  std::uint32_t destinationPort, TransportCode transport);

}  // namespace tamsor
