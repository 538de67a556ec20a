// The layer of a frame from a TDM span: ISDN signalling from a D channel, or SS7 signalling from an MTP2
// link. Built on the decode worker from the decoder's records; read by any thread once stored.
#pragma once

#include <memory>

#include "engine/layers/layer.h"
#include "engine/layers/tdm/tdm_records.h"

namespace tamsor {

enum class SignallingFamily : std::int32_t { None = -1, Isdn = 0, Ss7 = 1 };

class CTdmLayer final : public CLayer {
public:
    // The maker of a family's record.
    void SetFamily(SignallingFamily family);

    SignallingFamily GetFamily() const { return family_; }
    const CIsdnInfo* GetIsdn() const { return isdn_.get(); }
    CIsdnInfo* GetIsdn() { return isdn_.get(); }
    const CSs7Info* GetSs7() const { return ss7_.get(); }
    CSs7Info* GetSs7() { return ss7_.get(); }

    LayerTypeId GetTypeId() const override { return LayerTypeId::Tdm; }
    bool Match(const CTsqEvent& event) const override;
    void UpdateStatistics(CTrafficStatistics& statistics) const override;
    std::string GetSourceAddress() const override;
    std::string GetDestinationAddress() const override;
    Handle<CCallMessage> CreateCallMessage(CallMessageMode mode) const override;

private:
    void Serialize(CRecordArchive& archive) override;

    SignallingFamily family_ = SignallingFamily::None;
    std::unique_ptr<CIsdnInfo> isdn_;
    std::unique_ptr<CSs7Info> ss7_;
};

// The builders of a frame on a Q.921 or QSIG link, and on an MTP2 link.
Handle<CTdmLayer> BuildIsdnLayer(DecodedFields fields, std::uint32_t channelWord);
Handle<CTdmLayer> BuildSs7Layer(DecodedFields fields);

}  // namespace tamsor
