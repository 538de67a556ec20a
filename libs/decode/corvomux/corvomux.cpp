/*
 * Finds the lines in a byte stream and turns each into decode fields. FrameCorvomux looks for the
 * line end and keeps no state; ParseCorvomux then splits one line at blanks into words, and a word
 * at its first equals sign into key and value. The keys msg and ctx, in upper or lower case, are
 * also recorded, and the first msg value that is not empty goes into the summary.
 */
#include "libs/decode/corvomux/corvomux.h"

#include "libs/decode/text_scan.h"

namespace tamsor::decode {
namespace {

// A stream that goes this far without a line end carries something else.
constexpr std::size_t kMaxLineLength = 64 << 10;
// Words beyond this many are not split; they share a single line of the decode text.
constexpr int kMaxWords = 256;

constexpr std::string_view kNameKey = "msg";
constexpr std::string_view kContextKey = "ctx";
constexpr std::string_view kUnnamed = "Response";

bool IsBlank(char character) {
    return character == ' ' || character == '\t';
}

}  // namespace

// `scanned` bytes were searched before without finding a line end, so the search resumes there.
// For "msg=a\r\n" the answer is Message(6, 1): six bytes that still include the carriage return,
// then one byte of line end.
Framing FrameCorvomux(Bytes stream, std::size_t scanned) {
    for (std::size_t index = scanned; index < stream.size(); ++index) {
        if (stream[index] == '\n') {
            return Framing::Message(index, 1);
        }
    }
    // Tested only when no line end was found, so a longer line that is complete still counts as a
    // message. At 65,536 bytes the stream is still incomplete; at 65,537 it is garbage.
    return stream.size() > kMaxLineLength ? Framing::Garbage(stream.size()) : Framing::Incomplete();
}

void ParseCorvomux(Context& context, ByteCursor line) {
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(line.RestRange(), "Corvomux");
    sink.Record(FieldId::Corvomux);
    std::string_view text = line.RestText();
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    std::string_view name;
    std::size_t position = 0;
    for (int count = 0; count < kMaxWords && position < text.size(); ++count) {
        while (position < text.size() && IsBlank(text[position])) {
            ++position;
        }
        const std::size_t start = position;
        while (position < text.size() && !IsBlank(text[position])) {
            ++position;
        }
        // Only blanks at the end of the line lead here; they make no empty word.
        if (start == position) {
            break;
        }
        const std::string_view word = text.substr(start, position - start);
        // Positions in text count from the start of the line, so the line's own offset is added.
        // With "msg=a ctx=b" at offset 54, the second word gets offset 60 and length 5.
        const ByteRange range{line.Offset() + start, word.size()};
        const std::size_t equals = word.find('=');
        // Without an equals sign this is the whole word. With several, the first one splits:
        // "a=b=c" has the key a and the value "b=c".
        const std::string_view key = word.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : word.substr(equals + 1);
        if (equals != std::string_view::npos && EqualsIgnoringCase(key, kNameKey)) {
            sink.Field(range, "Message", value);
            // An empty value names nothing; the first named one counts.
            if (name.empty() && !value.empty()) {
                name = value;
                sink.RecordText(FieldId::CorvomuxName, value);
            }
        } else if (equals != std::string_view::npos && EqualsIgnoringCase(key, kContextKey)) {
            sink.Field(range, "Context", value);
            // Recorded for each ctx word, even an empty one, unlike the name.
            sink.RecordText(FieldId::CorvomuxContext, value);
        } else if (equals != std::string_view::npos) {
            sink.Field(range, key, value);
        } else {
            sink.Field(range, "Word", word);
        }
    }
    // Text is left over only when the word limit ended the loop, so what is shown starts at the
    // blank after the last word.
    if (position < text.size()) {
        sink.Line(ByteRange{line.Offset() + position, text.size() - position},
                  "Further words: ", text.substr(position));
    }
    sink.Summary("Corvomux->", name.empty() ? kUnnamed : name);
}

}  // namespace tamsor::decode
