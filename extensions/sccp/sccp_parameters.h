// The protocol's six settings. The host writes them on the interface thread; any thread reads them, and
// gets the default in place of a value that is not valid.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "engine/extension/protocol_parameter.h"
#include "extensions/sccp/sccp_types.h"

namespace tamsor::sccp {

// What ties a further call leg to a call: one party in common, both, or nothing at all.
enum class AssociationMode { Liberal, Exact, CallLegOnly };

class SccpParameters {
public:
    enum Index : std::size_t {
        kSoftBoundaryTime,
        kAssociatedBoundaryTime,
        kMaximumMessageLength,
        kAssociationMode,
        kExactRtpAssociation,
        kVersion,
        kCount
    };

    SccpParameters();

    std::span<CProtocolParameter> All() { return parameters_; }
    const CProtocolParameter* Validate(std::string& message) const;

    int SoftBoundaryMilliseconds() const { return Read(kSoftBoundaryTime); }
    int AssociatedBoundaryMilliseconds() const { return Read(kAssociatedBoundaryTime); }
    std::uint32_t MaximumMessageLength() const {
        return static_cast<std::uint32_t>(Read(kMaximumMessageLength));
    }
    AssociationMode Mode() const { return static_cast<AssociationMode>(Read(kAssociationMode)); }
    bool ExactRtpAssociation() const { return Read(kExactRtpAssociation) != 0; }
    SccpVersion Version() const { return static_cast<SccpVersion>(Read(kVersion)); }

private:
    int Read(Index index) const;
    bool CheckParameter(std::size_t index, std::string& message) const;

    std::array<CProtocolParameter, kCount> parameters_;
};

}  // namespace tamsor::sccp
