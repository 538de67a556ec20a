/*
 * Makes empty layer objects from one table of maker functions, either one of each class or the one
 * class that a stored type word names. CreateFromFile reads the word and looks it up in an index
 * that IndexByTypeWord derives from the same table, so a new entry there serves both ways. The
 * fields of the layer are not read here.
 */
#include <unordered_map>

#include "engine/base/serial_file.h"
#include "engine/layers/h323/h225_layer.h"
#include "engine/layers/h323/h245_layer.h"
#include "engine/layers/h323/ras_layer.h"
#include "engine/layers/layer.h"
#include "engine/layers/media/rtcp_layer.h"
#include "engine/layers/media/rtp_layer.h"
#include "engine/layers/megaco/megaco_layer.h"
#include "engine/layers/mgcp/mgcp_layer.h"
#include "engine/layers/sip/sip_layer.h"
#include "engine/layers/t38/t38_layer.h"
#include "engine/layers/tdm/q931_layer.h"
#include "engine/layers/tdm/tdm_layer.h"

namespace tamsor {
namespace {

using LayerMaker = Handle<CLayer> (*)();

template <class Layer>
Handle<CLayer> Make() {
    return MakeHandle<Layer>();
}

// Every class that can be stored. A class missing here does not return from the disk cache.
constexpr LayerMaker kLayerClasses[] = {
    Make<CLayer>,         Make<CEthLayer>,    Make<CIpLayer>,        Make<CUdpLayer>,    Make<CTcpLayer>,
    Make<CRtpLayer>,      Make<CRtcpLayer>,   Make<CSipLayer>,       Make<CSipTcpLayer>, Make<CMgcpLayer>,
    Make<CMgcpTcpLayer>,  Make<CMegacoLayer>, Make<CMegacoTcpLayer>, Make<CH225Layer>,   Make<CH225RasLayer>,
    Make<CH245Layer>,     Make<CT38Layer>,    Make<CT38TcpLayer>,    Make<CTdmLayer>,    Make<CQ931Layer>,
    Make<CCorvomuxLayer>,
};

std::unordered_map<std::uint32_t, LayerMaker> IndexByTypeWord() {
    std::unordered_map<std::uint32_t, LayerMaker> makers;
    for (const LayerMaker make : kLayerClasses) {
        // One object is made just to ask for its word. emplace keeps the first maker of a word, so
        // two classes with the same word would both load as the earlier one.
        makers.emplace(make()->GetTypeWord(), make);
    }
    return makers;
}

}  // namespace

std::vector<Handle<CLayer>> CLayer::CreateEveryStoredClass() {
    std::vector<Handle<CLayer>> layers;
    for (const LayerMaker make : kLayerClasses) {
        layers.push_back(make());
    }
    return layers;
}

Handle<CLayer> CLayer::CreateFromFile(CSerialFile& file) {
    static const auto makers = IndexByTypeWord();
    // The word is looked up before the read is known to have worked; the test of Failed() below
    // then discards whatever was found.
    const auto found = makers.find(file.ReadWord());
    return file.Failed() || found == makers.end() ? nullptr : found->second();
}

}  // namespace tamsor
