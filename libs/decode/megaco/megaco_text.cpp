/*
 * Turns MEGACO text into displayed fields and, alongside them, records of transactions, contexts,
 * commands and errors. ParseMegacoText cuts off trailing NULs and hands the rest to TextParser,
 * whose Parse reads the header and then lets Items and Item call each other, one level per pair of
 * braces. The parsing methods share one read position that only moves forward, so each must leave
 * it just behind what it consumed. A parent role handed down with each level lets Record decide
 * whether a name counts as a transaction, context or command at that place. Damaged text is
 * reported to the sink, and reading goes on where it can.
 */
#include "libs/decode/megaco/megaco_text.h"

#include <optional>

#include "libs/decode/megaco/megaco.h"
#include "libs/decode/sip/sdp.h"
#include "libs/decode/text_scan.h"

namespace tamsor::decode {
namespace {

// Real messages nest descriptors a few levels deep; this only stops a hostile one.
constexpr int kMaxDepth = 24;

// Serves both as the kind of an item and as the kind of list it stands in. Message and Nested
// occur only as the latter, so no row of kTokens carries them; names not in the table become
// Other.
enum class Role {
    Message,
    Nested,  // a part of a descriptor that belongs to no command
    Other,
    Transaction,
    Context,
    Command,
    Error,
    Description,  // Local and Remote: a session description as it stands
    Authentication,
};

// Only Record reads the id, and only for the Transaction and Command roles. A new row with either
// role must name its id, or it would be recorded under the default.
struct Token {
    std::string_view longName;
    std::string_view compactName;
    Role role;
    FieldId id = FieldId::Megaco;
};

// Spellings must stay unique across both name columns, because FindToken returns the first row
// that matches either one.
constexpr Token kTokens[] = {
    {"Transaction", "T", Role::Transaction, FieldId::MegacoRequest},
    {"Reply", "P", Role::Transaction, FieldId::MegacoReply},
    {"Pending", "PN", Role::Transaction, FieldId::MegacoPending},
    {"TransactionResponseAck", "K", Role::Transaction, FieldId::MegacoResponseAck},
    {"Context", "C", Role::Context},
    {"Add", "A", Role::Command, FieldId::MegacoAdd},
    {"Move", "MV", Role::Command, FieldId::MegacoMove},
    {"Modify", "MF", Role::Command, FieldId::MegacoModify},
    {"Subtract", "S", Role::Command, FieldId::MegacoSubtract},
    {"ServiceChange", "SC", Role::Command, FieldId::MegacoServiceChange},
    {"AuditValue", "AV", Role::Command, FieldId::MegacoAudit},
    {"AuditCapability", "AC", Role::Command, FieldId::MegacoAudit},
    {"Notify", "N", Role::Command, FieldId::MegacoNotify},
    {"Error", "ER", Role::Error},
    {"Local", "L", Role::Description},
    {"Remote", "R", Role::Description},
    {"Authentication", "AU", Role::Authentication},
    // Descriptors and properties that are only shown, by their long names.
    {"Media", "M", Role::Other},
    {"Stream", "ST", Role::Other},
    {"LocalControl", "O", Role::Other},
    {"TerminationState", "TS", Role::Other},
    {"Events", "E", Role::Other},
    {"ObservedEvents", "OE", Role::Other},
    {"Signals", "SG", Role::Other},
    {"DigitMap", "DM", Role::Other},
    {"Audit", "AT", Role::Other},
    {"Statistics", "SA", Role::Other},
    {"Packages", "PG", Role::Other},
    {"Modem", "MD", Role::Other},
    {"Mux", "MX", Role::Other},
    {"Topology", "TP", Role::Other},
    {"Priority", "PR", Role::Other},
    {"Emergency", "EG", Role::Other},
    {"EmergencyOff", "EGO", Role::Other},
    {"Services", "SV", Role::Other},
    {"Method", "MT", Role::Other},
    {"Reason", "RE", Role::Other},
    {"ServiceChangeAddress", "AD", Role::Other},
    {"Profile", "PF", Role::Other},
    {"Version", "V", Role::Other},
    {"Delay", "DL", Role::Other},
    {"MgcIdToTry", "MG", Role::Other},
    {"Mode", "MO", Role::Other},
    {"ImmAckRequired", "IA", Role::Other},
    {"EventBuffer", "EB", Role::Other},
    {"Duration", "DR", Role::Other},
    {"SendReceive", "SR", Role::Other},
    {"SendOnly", "SO", Role::Other},
    {"ReceiveOnly", "RC", Role::Other},
    {"InService", "IV", Role::Other},
    {"OutOfService", "OS", Role::Other},
    {"Test", "TE", Role::Other},
    {"Restart", "RS", Role::Other},
    {"Forced", "FO", Role::Other},
    {"Graceful", "GR", Role::Other},
    {"Disconnected", "DC", Role::Other},
    {"Failover", "FL", Role::Other},
    {"Handoff", "HO", Role::Other},
    {"Isolate", "IS", Role::Other},
    {"Bothway", "BW", Role::Other},
    {"Oneway", "OW", Role::Other},
    {"Brief", "BR", Role::Other},
    {"KeepActive", "KA", Role::Other},
    {"Embed", "EM", Role::Other},
    {"ReservedValue", "RV", Role::Other},
    {"ReservedGroup", "RG", Role::Other},
    {"OnOff", "OO", Role::Other},
    {"TimeOut", "TO", Role::Other},
    {"Inactive", "IN", Role::Other},
    {"Loopback", "LB", Role::Other},
    {"NotifyCompletion", "NC", Role::Other},
    {"ServiceStates", "SI", Role::Other},
    {"Buffer", "BF", Role::Other},
    {"Lockstep", "SP", Role::Other},
    {"Intersignal", "SY", Role::Other},
};

// Matches the long or compact spelling in any case, so "add", "A" and "W-Add" all give the Add
// row. The result points into the static table and is null for unknown or empty words.
const Token* FindToken(std::string_view word) {
    // Optional and wildcard-response commands are written "O-Add" and "W-Add".
    if (word.size() > 2 && word[1] == '-' &&
        (word[0] == 'O' || word[0] == 'o' || word[0] == 'W' || word[0] == 'w')) {
        word.remove_prefix(2);
    }
    for (const Token& token : kTokens) {
        if (EqualsIgnoringCase(token.longName, word) || EqualsIgnoringCase(token.compactName, word)) {
            return &token;
        }
    }
    return nullptr;
}

bool IsDelimiter(char c) {
    return c == '{' || c == '}' || c == ',' || c == '=' || c == '"' || c == ';' || c == ' ' || c == '\t' ||
           c == '\r' || c == '\n';
}

class TextParser {
public:
    TextParser(Sink& sink, ByteCursor message)
        : sink_(sink), records_(sink), text_(message.RestText()), base_(message.Offset()) {}

    void Parse() {
        const std::size_t start = position_;
        std::string_view version = Word();
        // The authentication header is optional. Without it the word just read is already the
        // version; with it, the version is the word after it.
        if (const Token* token = FindToken(version); token && token->role == Role::Authentication) {
            SkipBlanks();
            if (Peek() == '=') {
                ++position_;
                sink_.Field(RangeOf(Word()), "Authentication", text_.substr(start, position_ - start));
            }
            version = Word();
        }
        const std::string_view mid = Word();
        {
            // The inner block ends the heading's lifetime before Items runs, so the transactions
            // do not land under the message header.
            const auto heading = sink_.Group(Range(start, position_ - start), "Message header");
            sink_.Field(RangeOf(version), "Version", version);
            if (mid.empty()) {
                sink_.Missing(base_ + position_, "Message identifier");
            } else {
                sink_.Field(RangeOf(mid), "Message identifier", mid);
            }
        }
        Items(Role::Message, 0, true);
        // At this level Items stops early only when Item returns false, so text can be left over
        // here only after a top-level Error descriptor that does not close.
        SkipBlanks();
        if (position_ < text_.size()) {
            sink_.Malformed(Range(position_, text_.size() - position_), "Text behind the message");
        }
    }

private:
    // Reads items up to the brace that closes their list, or to the end.
    void Items(Role parent, int depth, bool isMessage = false) {
        // Any pass through the loop clears first, even one that only skips a comma, so it marks an
        // item that opens its list directly.
        for (bool first = true;; first = false) {
            SkipBlanks();
            if (position_ >= text_.size()) {
                if (!isMessage) {
                    // The position stays at the end, so each list still open reports its own
                    // missing brace: text cut off two levels deep gives two reports.
                    sink_.Malformed(Range(text_.size(), 0), "A closing brace is missing");
                }
                return;
            }
            const char next = text_[position_];
            if (next == '}') {
                if (isMessage) {
                    // No list is open at message level, so the brace is stepped over and the
                    // transactions behind it are still read.
                    sink_.Malformed(Range(position_, 1), "An unexpected closing brace");
                    ++position_;
                    continue;
                }
                ++position_;
                return;
            }
            if (next == ',') {
                ++position_;
                continue;
            }
            if (!Item(parent, depth, first)) {
                return;
            }
        }
    }

    // False when the text is beyond repair.
    bool Item(Role parent, int depth, bool first) {
        const std::size_t start = position_;
        std::string_view name = Word();
        // Items has already dealt with blanks, commas and closing braces, so an empty word here
        // means a quote, '{' or '='. The last two are skipped one character at a time, which keeps
        // the loop moving.
        if (name.empty()) {
            if (text_[position_] == '"') {
                name = QuotedString();
            } else {
                sink_.Malformed(Range(position_, 1), "An unexpected character");
                ++position_;
                return true;
            }
        }
        std::string_view value;
        SkipBlanks();
        if (Peek() == '=') {
            ++position_;
            SkipBlanks();
            value = Peek() == '"' ? QuotedString() : Peek() == '[' ? Alternatives() : Word();
        }
        SkipBlanks();
        const bool hasBody = Peek() == '{';
        const Token* const token = FindToken(name);
        const Role role = token ? Role(token->role) : Role::Other;
        const std::string_view shownName = token ? token->longName : name;

        // Recorded before the body is read, so a transaction is known before its contexts, and a
        // context before its commands.
        Record(parent, role, token, name, value, first);
        if (!hasBody) {
            // With a body, ErrorText makes this record instead, once it has the reason, so each
            // error is recorded once.
            if (role == Role::Error) {
                records_.Error(value, {});
            }
            sink_.Line(Range(start, position_ - start), shownName, value.empty() ? "" : ": ", value);
            return true;
        }
        ++position_;
        const auto heading =
            sink_.Group(Range(start, position_ - start), shownName, value.empty() ? "" : ": ", value);
        // Local, Remote and Error bodies have their own syntax and do not recurse, so they are
        // handled ahead of the depth check.
        if (role == Role::Description) {
            return Description();
        }
        if (role == Role::Error) {
            return ErrorText(value);
        }
        // Top-level items have depth 0. In a transaction, context, Add, Media chain, Media is at
        // depth 3. Bodies at depths 0 to 23 are entered, which bounds the recursion between Items
        // and Item.
        if (depth >= kMaxDepth) {
            sink_.Malformed(Range(start, 0), "Descriptors are nested too deep");
            return false;
        }
        Items(ChildRole(parent, role), depth + 1);
        return true;
    }

    // What the parts of an item stand for, as far as the layers care.
    static Role ChildRole(Role parent, Role role) {
        // In Add { Media { Stream } }, Add yields Command, and Media and Stream pass it on. Media
        // directly in a context yields Nested, and so does everything generic below it.
        if (role == Role::Transaction || role == Role::Context || role == Role::Command) {
            return role;
        }
        // The parts of a descriptor of a command still belong to that command.
        return parent == Role::Command ? Role::Command : Role::Nested;
    }

    void Record(Role parent, Role role, const Token* token, std::string_view name, std::string_view value,
                bool first) {
        // The name alone is not enough: a short token such as "S" may also turn up inside a
        // descriptor. Each role therefore counts only directly under its proper parent, and a
        // command name within a command is not recorded.
        switch (role) {
        case Role::Transaction:
            if (parent == Role::Message) {
                // An acknowledgement names the transactions inside it.
                if (token->id != FieldId::MegacoResponseAck) {
                    records_.Transaction(token->id, value);
                } else {
                    records_.TransactionKind(token->id);
                    pendingAck_ = true;
                }
            }
            return;
        case Role::Context:
            if (parent == Role::Transaction) {
                records_.Context(value);
            }
            return;
        case Role::Command:
            if (parent == Role::Context) {
                records_.Command(token->id, value);
            }
            return;
        default:
            break;
        }
        // In "K { 7, 9 }" the acknowledgement sets the flag, "7" is taken as the transaction
        // identifier, and the flag is then cleared, so "9" is displayed but not recorded. A range
        // written "3-5" is one word and is passed on whole.
        if (parent == Role::Transaction && pendingAck_ && first) {
            records_.TransactionId(name);
        }
        pendingAck_ = false;
    }

    // Error = 401 { "reason" }
    bool ErrorText(std::string_view code) {
        SkipBlanks();
        std::string_view text;
        if (Peek() == '"') {
            const std::size_t start = position_;
            text = QuotedString();
            sink_.Field(Range(start, position_ - start), "Reason", text);
        }
        // Recorded before the brace is checked, so the code is kept even when the descriptor is
        // damaged. The text is empty if no quoted reason follows.
        records_.Error(code, text);
        SkipBlanks();
        if (Peek() != '}') {
            sink_.Malformed(Range(position_, 0), "The error descriptor does not end");
            return false;
        }
        ++position_;
        return true;
    }

    // The session description runs to the next closing brace, which it never holds.
    bool Description() {
        // Searches the raw text instead of using SkipBlanks or Word, since a semicolon in a
        // session description, as in format parameters, does not start a comment.
        const std::size_t end = text_.find('}', position_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        const Bytes bytes = AsBytes(text_.substr(position_, stop - position_));
        // A blank body, as in "Local { }", is consumed without calling the SDP parser. Otherwise
        // that parser gets the offset within the whole message, so its ranges line up with the
        // ones made here.
        if (Trim(AsText(bytes)).size() > 0) {
            ParseSdp(sink_, ByteCursor(bytes, base_ + position_), SdpRecords::AddressBeforePort);
        }
        position_ = stop;
        if (end == std::string_view::npos) {
            sink_.Malformed(Range(position_, 0), "A closing brace is missing");
            return false;
        }
        ++position_;
        return true;
    }

    void SkipBlanks() {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == ';') {
                // A comment runs to the end of its line.
                const std::size_t end = text_.find('\n', position_);
                position_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++position_;
            } else {
                return;
            }
        }
    }

    // Skips blanks and comments first. The result is empty, with nothing further consumed, when a
    // delimiter or the end comes next.
    std::string_view Word() {
        SkipBlanks();
        const std::size_t start = position_;
        while (position_ < text_.size() && !IsDelimiter(text_[position_])) {
            ++position_;
        }
        return text_.substr(start, position_ - start);
    }

    // A property's list of values, "[FAX, TEXT, DATA]" or a range "[1:5]", with its brackets.
    std::string_view Alternatives() {
        const std::size_t start = position_;
        // Stopping at braces keeps a missing bracket from swallowing the rest of the descriptor up
        // to some later list.
        const std::size_t end = text_.find_first_of("]{}", start);
        if (end == std::string_view::npos || text_[end] != ']') {
            // Unclosed: the word up to the next delimiter, as before any list.
            ++position_;
            // Word may skip blanks after the bracket, so the length is measured from the bracket
            // to the end of the word: "[ FAX, TEXT }" gives "[ FAX", five characters, and leaves
            // the position on the comma.
            const std::string_view rest = Word();
            return text_.substr(start, rest.data() + rest.size() - (text_.data() + start));
        }
        position_ = end + 1;
        return text_.substr(start, position_ - start);
    }

    // Without its quotes.
    std::string_view QuotedString() {
        const std::size_t start = ++position_;
        const std::size_t end = text_.find('"', start);
        if (end == std::string_view::npos) {
            // The range starts one back to include the opening quote. The rest of the text becomes
            // the string, so the enclosing lists then find themselves at the end.
            sink_.Malformed(Range(start - 1, text_.size() - start + 1), "A quoted string does not end");
            position_ = text_.size();
            return text_.substr(start);
        }
        position_ = end + 1;
        return text_.substr(start, end - start);
    }

    // The NUL returned at the end equals none of the characters that callers compare with, which
    // spares them a bounds check.
    char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    ByteRange Range(std::size_t offset, std::size_t length) const { return {base_ + offset, length}; }
    // The piece must be a view into text_, such as Word returns; its place is found by pointer
    // difference, so a copy would give a meaningless offset.
    ByteRange RangeOf(std::string_view piece) const {
        return {base_ + static_cast<std::size_t>(piece.data() - text_.data()), piece.size()};
    }

    Sink& sink_;
    MegacoRecords records_;
    // A view, not a copy: the message bytes must outlive the parser.
    std::string_view text_;
    // Offset of the first character of text_ in the message, added to local positions to form the
    // ranges given to the sink.
    std::size_t base_;
    std::size_t position_ = 0;
    bool pendingAck_ = false;
};

}  // namespace

// Looks at no more than the first 64 characters, and leading blanks count towards them. "!/" is
// the compact form of "MEGACO/".
bool StartsLikeMegacoText(std::string_view text) {
    text = Trim(text.substr(0, 64));
    return StartsWithIgnoringCase(text, "MEGACO/") || StartsWithIgnoringCase(text, "!/") ||
           StartsWithIgnoringCase(text, "Authentication") || StartsWithIgnoringCase(text, "AU");
}

void ParseMegacoText(Sink& sink, ByteCursor message) {
    // Some senders end the text with a NUL, as a C string; it belongs to no token.
    const std::string_view text = message.RestText();
    // For "T{}" followed by two NULs, end is 2, three bytes go to the parser and two are left for
    // the padding below. Text made up of NULs alone gives the parser nothing.
    const std::size_t end = text.find_last_not_of('\0');
    TextParser(sink, message.Take(end == std::string_view::npos ? 0 : end + 1)).Parse();
    sink.Data(message, "Padding");
}

}  // namespace tamsor::decode
