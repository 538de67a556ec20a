#include "tests/libs/decode/decoded_frames.h"

#include <algorithm>

namespace tamsor::test {
namespace {

Decoded Copy(std::string_view linkType, Bytes bytes, const decode::DecodeResult& result,
             std::uint32_t mode = 0) {
    Decoded decoded{std::string(linkType), {bytes.begin(), bytes.end()}};
    decoded.mode = mode;
    for (const DecodedField& field : result.fields) {
        decoded.fields.push_back({field.id, field.value, field.value2, std::string(field.text)});
    }
    decoded.summary = result.summary;
    decoded.isMalformed = result.isMalformed;
    decoded.protocol = result.protocol;
    decoded.transport = result.transport;
    decoded.recollection = result.recollection;
    return decoded;
}

}  // namespace

std::vector<FieldId> Decoded::Ids() const {
    std::vector<FieldId> ids;
    for (const Field& field : fields) {
        ids.push_back(field.id);
    }
    return ids;
}

std::optional<Field> Decoded::Find(FieldId id) const {
    const auto found =
        std::find_if(fields.begin(), fields.end(), [id](const Field& field) { return field.id == id; });
    return found != fields.end() ? std::optional(*found) : std::nullopt;
}

std::vector<std::uint32_t> Decoded::ValuesOf(FieldId id) const {
    std::vector<std::uint32_t> values;
    for (const Field& field : fields) {
        if (field.id == id) {
            values.push_back(field.value);
        }
    }
    return values;
}

std::string Decoded::Describe() const {
    return decode::Describe(linkType, bytes, protocol, transport, recollection, mode).text;
}

std::optional<PortProtocolId> PortAnswers::LookUpPort(std::uint16_t port, TransportCode transport) const {
    const auto found = ports.find({port, transport});
    return found != ports.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<PortProtocolId> PortAnswers::LookUpDynamicPort(std::uint16_t port, const IpAddress&,
                                                             TransportCode transport) const {
    const auto found = announced.find({port, transport});
    return found != announced.end() ? std::optional(found->second) : std::nullopt;
}

bool PortAnswers::IsDynamicPortSharedWithRtp(std::uint16_t port, const IpAddress&,
                                             TransportCode transport) const {
    return announced.contains({port, transport}) && sharedWithRtp.contains({port, transport});
}

decode::Framing PortAnswers::FrameExtension(std::uint16_t, Bytes stream, std::size_t) const {
    return decode::Framing::Garbage(stream.size());
}

std::vector<Decoded> DecodedFrames::Decode(const Packet& frame, std::string_view linkType,
                                           std::uint32_t seconds, std::uint32_t mode) {
    std::vector<Decoded> decodes{Copy(linkType, frame, decoder.Decode(linkType, frame, seconds, mode), mode)};
    while (const std::optional<decode::FollowUp> followUp = decoder.TakeFollowUp()) {
        const Packet bytes = followUp->bytes;
        decodes.push_back(Copy(followUp->linkType, bytes, decoder.DecodeFollowUp(*followUp, bytes)));
    }
    return decodes;
}

std::vector<Decoded> DecodedFrames::DecodeAll(const std::vector<Packet>& frames, std::string_view linkType) {
    std::vector<Decoded> all;
    for (const Packet& frame : frames) {
        for (Decoded& decoded : Decode(frame, linkType)) {
            all.push_back(std::move(decoded));
        }
    }
    return all;
}

}  // namespace tamsor::test
