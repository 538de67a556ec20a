// Reads the SDP records of one SIP message: audio and video descriptions become media endpoints, and fax
// descriptions are announced as T.38 ports of the call.
#pragma once

#include <optional>
#include <string_view>

#include "engine/layers/media/media_endpoint.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

class CDynamicPortTable;

class CSipMediaReader {
public:
    // `callId` is read when a description is complete.
    CSipMediaReader(MediaList& media, CDynamicPortTable& dynamicPorts, const std::string_view& callId)
        : media_(media), dynamicPorts_(dynamicPorts), callId_(callId) {}

    // Takes the first of the records; false when it is not one of SDP's.
    bool Read(DecodedFields fields);
    // Files the description that is still open.
    void Finish();

private:
    struct Description {
        MediaEndpoint endpoint;
        // Set for a fax description.
        std::optional<TransportCode> faxTransport;
    };

    void StartDescription(const DecodedField& port, std::optional<TransportCode> faxTransport);

    MediaList& media_;
    CDynamicPortTable& dynamicPorts_;
    const std::string_view& callId_;
    IpAddress sessionAddress_;
    std::optional<Description> description_;
};

}  // namespace tamsor
