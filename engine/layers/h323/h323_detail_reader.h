// Reads from a frame's detail decode what the plain decode of RAS and H.245 leaves out: the call identifier
// of a RAS message and the media channels of an H.245 message. Plain functions over the text.
#pragma once

#include <string>
#include <string_view>

#include "engine/layers/media/media_endpoint.h"

namespace tamsor {

// The hex digits of the first callIdentifier, without blanks and at most 63 of them; empty when there is
// none.
std::string ReadDetailCallId(std::string_view detailText);

// Appends the IPv4 address and port of every media channel that the text names.
void ReadDetailMediaChannels(std::string_view detailText, MediaList& media);

}  // namespace tamsor
