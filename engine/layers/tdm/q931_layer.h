// The layers of two protocols on TCP: Q.931 or QSIG backhauled from a signalling gateway, and the lines
// of a Corvomux stream. Built on the decode worker; read by any thread once stored.
#pragma once

#include <memory>
#include <string>

#include "engine/layers/decoding/fill_input.h"
#include "engine/layers/network/transport_layers.h"
#include "engine/layers/tdm/q931_info.h"

namespace tamsor {

class CQ931Layer final : public CTcpLayer {
public:
    using CTcpLayer::CTcpLayer;

    // The builder makes one of the two records before the fill.
    CQ931Info& MakeQ931Record();
    CQsigInfo& MakeQsigRecord();
    void Fill(const FillInput& input);

    const CQ931Info* GetQ931() const { return q931_.get(); }
    const CQsigInfo* GetQsig() const { return qsig_.get(); }

    LayerTypeId GetTypeId() const override { return LayerTypeId::Q931; }
    LayerTypeId GetTransportType() const override { return LayerTypeId::Q931; }
    // The criteria of IP and TCP are not answered: the layer stands for the backhauled message.
    bool Match(const CTsqEvent& event) const override;
    void UpdateStatistics(CTrafficStatistics& statistics) const override;
    Handle<CCallMessage> CreateCallMessage(CallMessageMode mode) const override;

private:
    void Serialize(CRecordArchive& archive) override;

    std::unique_ptr<CQ931Info> q931_;
    std::unique_ptr<CQsigInfo> qsig_;
};

class CCorvomuxLayer final : public CTcpLayer {
public:
    static constexpr std::string_view kUnnamed = "Response";

    using CTcpLayer::CTcpLayer;

    void Fill(const FillInput& input);
    // Also makes the summary "Corvomux->" and the name.
    void SetName(std::string_view name);

    const std::string& GetMessageName() const { return name_; }
    const std::string& GetContext() const { return context_; }

    void SetSummaryText(std::string_view text) override;
    bool Match(const CTsqEvent& event) const override;
    Handle<CCallMessage> CreateCallMessage(CallMessageMode mode) const override;

private:
    // Shares its type id with plain TCP.
    std::uint16_t GetClassVariant() const override { return 2; }
    void Serialize(CRecordArchive& archive) override;

    std::string name_{kUnnamed};
    std::string context_;
};

// The builders of the layer-chain table.
Handle<CTransportLayer> BuildQ931OverTcp(const FillInput& input);
Handle<CTransportLayer> BuildQsigOverTcp(const FillInput& input);
Handle<CTransportLayer> BuildCorvomux(const FillInput& input);

}  // namespace tamsor
