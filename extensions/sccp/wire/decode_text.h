// Turns a message's fields into the host's decode text: one line for each, opened by the bytes that it
// covers and its nesting level. The text is bytes, not UTF-8, because it carries the host's flags.
#pragma once

#include <string>

#include "extensions/sccp/dictionary/phrase_dictionary.h"
#include "extensions/sccp/wire/layout_walker.h"

namespace tamsor::sccp {

// `offset` is the place of the message in its frame.
std::string FormatDecodeText(std::span<const FieldRecord> fields, int level, std::uint32_t offset,
                             const PhraseDictionary& dictionary);

}  // namespace tamsor::sccp
