#include "app/settings/dialogs/add_port_mapping_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "engine/layers/port_map.h"

namespace tamsor {

namespace {

constexpr std::uint32_t kLargestPort = 65535;

}  // namespace

std::map<PortProtocolId, std::string> FilterProtocolsForTransport(
    const std::map<PortProtocolId, std::string>& names, TransportCode transport) {
    auto kept = names;
    std::erase_if(kept, [transport](const auto& entry) {
        const auto& name = entry.second;
        if (transport == TransportCode::Udp) {
            return name == "H.225" || name == "H.245" || name == "Corvomux";
        }
        return name == "RTP" || name == "RTCP";
    });
    return kept;
}

std::optional<std::uint32_t> ParsePort(const QString& text) {
    bool ok = false;
    const qlonglong port = text.trimmed().toLongLong(&ok);
    if (!ok || port < 1 || port > kLargestPort) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(port);
}

CAddPortMappingDlg::CAddPortMappingDlg(ProtocolNames protocols, TransportNames transports, QWidget* parent)
    : QDialog(parent), protocols_(std::move(protocols)), transports_(std::move(transports)) {
    Build();
    portChoice_->hide();
    FillTypes();
}

CAddPortMappingDlg::CAddPortMappingDlg(ProtocolNames protocols, TransportNames transports,
                                       std::uint32_t firstPort, std::uint32_t secondPort,
                                       TransportCode transport, QWidget* parent)
    : QDialog(parent),
      protocols_(std::move(protocols)),
      transports_(std::move(transports)),
      choiceMode_(true) {
    Build();
    portChoice_->addItem(QString::number(firstPort));
    portChoice_->addItem(QString::number(secondPort));
    portChoice_->setCurrentIndex(0);
    port_->hide();
    base_->setCurrentIndex(base_->findData(static_cast<std::uint32_t>(transport)));
    base_->setEnabled(false);
    FillTypes();
}

void CAddPortMappingDlg::Build() {
    setWindowTitle("Add Port Mapping");
    setObjectName("AddPortMappingDlg");
    portChoice_ = new QComboBox(this);
    base_ = new QComboBox(this);
    type_ = new QComboBox(this);
    port_ = new QLineEdit(this);
    port_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), port_));
    for (const auto& [code, name] : transports_) {
        base_->addItem(ToQString(name), static_cast<std::uint32_t>(code));
    }
    base_->model()->sort(0);
    base_->setCurrentIndex(-1);
    auto* form = new QFormLayout;
    form->addRow("Port:", choiceMode_ ? static_cast<QWidget*>(portChoice_) : port_);
    form->addRow("Base:", base_);
    form->addRow("Type:", type_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(base_, &QComboBox::currentIndexChanged, this, &CAddPortMappingDlg::FillTypes);
    setMinimumWidth(300);
}

void CAddPortMappingDlg::FillTypes() {
    type_->clear();
    auto shown = protocols_;
    if (base_->currentIndex() >= 0) {
        shown = FilterProtocolsForTransport(protocols_,
                                            static_cast<TransportCode>(base_->currentData().toUInt()));
    }
    for (const auto& [id, name] : shown) {
        type_->addItem(ToQString(name), static_cast<std::uint32_t>(id));
    }
    type_->model()->sort(0);
    type_->setCurrentIndex(-1);
}

void CAddPortMappingDlg::accept() {
    const auto port = ParsePort(choiceMode_ ? portChoice_->currentText() : port_->text());
    if (!port) {
        ShowWarning(this, "Please enter a port number from 1 to 65535.");
        (choiceMode_ ? static_cast<QWidget*>(portChoice_) : port_)->setFocus();
        return;
    }
    if (base_->currentIndex() < 0 || type_->currentIndex() < 0) {
        ShowWarning(this, "Please choose a base and a type.");
        (base_->currentIndex() < 0 ? base_ : type_)->setFocus();
        return;
    }
    result_ = {*port, static_cast<PortProtocolId>(type_->currentData().toUInt()),
               static_cast<TransportCode>(base_->currentData().toUInt())};
    QDialog::accept();
}

std::optional<PortMappingChoice> AskForPortMapping(QWidget* parent) {
    CAddPortMappingDlg dialog(CPortMap::GetProtocolNames(thePreferences().hiddenOptions.showCorvomux),
                              CPortMap::GetTransportNames(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

std::optional<PortMappingChoice> AskForPortChoice(QWidget* parent, std::uint32_t sourcePort,
                                                  std::uint32_t destinationPort, TransportCode transport) {
    CAddPortMappingDlg dialog(CPortMap::GetProtocolNames(thePreferences().hiddenOptions.showCorvomux),
                              CPortMap::GetTransportNames(), sourcePort, destinationPort, transport, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

}  // namespace tamsor
