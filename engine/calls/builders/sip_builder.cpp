#include "engine/calls/builders/signalling_builder.h"

namespace tamsor {

// The Call-ID alone decides: forks, re-INVITEs and whatever follows a BYE are all the same call.
void BuildSip(const BuildRequest& request) {
    CSignallingBuilder builder(request, {.signallingFrames = {LayerTypeId::Sip, LayerTypeId::T38},
                                         .mergeProtocol = FilterProtocolId::Sip,
                                         .carriesFax = true,
                                         .keyedFrames = {LayerTypeId::Sip, LayerTypeId::T38}});
    builder.Walk();
    builder.Close();
}

}  // namespace tamsor
