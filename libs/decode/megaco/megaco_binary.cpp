/*
 * Reads the binary encoding of H.248 and writes both display lines, through Sink, and records,
 * through MegacoRecords. BinaryParser descends from the message through transactions, actions and
 * commands to terminations, media descriptors and SDP properties. At each level Each walks the
 * sibling elements, and a lambda tells them apart by context tag. Values that several siblings
 * contribute to, such as an SDP address or the first termination of a command, live in locals that
 * the lambdas capture. Records are written as the elements are met, so their order follows the
 * message.
 */
#include "libs/decode/megaco/megaco_binary.h"

#include "libs/decode/megaco/ber_reader.h"
#include "libs/decode/megaco/megaco.h"
#include "libs/decode/sip/sdp.h"
#include "libs/decode/text_scan.h"

namespace tamsor::decode {
namespace {

// The whole identifier byte of a SEQUENCE: universal class, constructed, tag 16. ReadBerElement
// splits such a byte up, so Parse compares the tag with the low five bits only.
constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint32_t kIa5String = 22;

// Context ids with a meaning of their own.
constexpr ValueName kContextNames[] = {{0, "NULL"}, {0xFFFFFFFE, "CHOOSE ($)"}, {0xFFFFFFFF, "ALL (*)"}};

// A command's context tag is its index in kCommands, so the order of that table is fixed: tag 3 is
// Subtract. The tests on `choice.tag` in Command rely on it too. Both audits share one id, which
// makes a test for MegacoAudit cover them together.
struct CommandChoice {
    std::string_view name;
    FieldId id;
};

// Alternatives of Command and of CommandReply, by their tags.
constexpr CommandChoice kCommands[] = {
    {"Add", FieldId::MegacoAdd},
    {"Move", FieldId::MegacoMove},
    {"Modify", FieldId::MegacoModify},
    {"Subtract", FieldId::MegacoSubtract},
    {"AuditCapability", FieldId::MegacoAudit},
    {"AuditValue", FieldId::MegacoAudit},
    {"Notify", FieldId::MegacoNotify},
    {"ServiceChange", FieldId::MegacoServiceChange},
};

// The SDP lines that the H.248 package of session descriptions gives property ids, from 0xB001 on.
constexpr std::string_view kSdpLines = "vosiuepcbzkatrm";
// The position in kSdpLines is the distance from this id: 0xB001 is "v", 0xB008 is "c" and 0xB00F,
// the last, is "m".
constexpr std::uint16_t kFirstSdpProperty = 0xB001;

// A property's value is the BER of the property's own type; for SDP lines an IA5String.
std::string_view PropertyText(ByteCursor value) {
    // Reads from a copy, so that `value` is still whole for the fallback. Only a single IA5String
    // that fills the value exactly is unwrapped; anything else is given as it stands.
    ByteCursor inner = value;
    const std::optional<BerElement> text = ReadBerElement(inner);
    return text && inner.AtEnd() && text->tagClass == BerElement::kUniversal && text->tag == kIa5String
               ? text->content.RestText()
               : value.RestText();
}

// Keeps nothing about the message between its methods: both members only write, and to the same
// sink. The methods do not call themselves again, so the depth of the descent is set by the code
// and not by the input.
class BinaryParser {
public:
    explicit BinaryParser(Sink& sink) : sink_(sink), records_(sink) {}

    void Parse(ByteCursor message) {
        // Written before the first element is checked, so a damaged message is recorded as binary
        // too.
        sink_.Record(FieldId::MegacoBinary);
        const std::optional<BerElement> whole = ReadBerElement(message);
        if (!whole || whole->tagClass != BerElement::kUniversal || whole->tag != (kSequence & 0x1F)) {
            Fault(message, "Not a MegacoMessage");
            return;
        }
        Each(whole->content, "MegacoMessage", [&](const BerElement& part) {
            if (part.Is(0)) {
                sink_.Line(part.range, "Authentication header");
            } else if (part.Is(1)) {
                Message(part.content);
            }
        });
        // Reading the outer element moved `message` behind it, so this is what its length did not
        // cover.
        sink_.Data(message, "Bytes behind the message");
    }

private:
    // Parts with other tags are passed over without a line. The body is either one error for the
    // whole message or a list of transactions.
    void Message(ByteCursor content) {
        Each(content, "Message", [&](const BerElement& part) {
            if (part.Is(0)) {
                sink_.Field(part.range, "Version", part.Unsigned());
            } else if (part.Is(1)) {
                Mid(part.content);
            } else if (part.Is(2)) {
                Each(part.content, "Message body", [&](const BerElement& body) {
                    if (body.Is(0)) {
                        Error(body);
                    } else if (body.Is(1)) {
                        Each(body.content, "Transactions",
                             [&](const BerElement& transaction) { Transaction(transaction); });
                    }
                });
            }
        });
    }

    // The identifier is a CHOICE, which BER wraps in the outer tag, so this loop normally meets
    // one element. Its tags are 0 and 1 for IP addresses, 2 for a domain name and 3 for a device
    // name; the rest are shown as an MTP address.
    void Mid(ByteCursor content) {
        Each(content, "Mid", [&](const BerElement& choice) {
            const auto heading = sink_.Group(choice.range, "Message identifier");
            if (choice.Is(0) || choice.Is(1)) {
                Each(choice.content, "Address", [&](const BerElement& part) {
                    if (part.Is(0) && (part.content.Remaining() == 4 || part.content.Remaining() == 16)) {
                        sink_.Field(part.range, "Address", IpAddress::FromBytes(part.content.Rest()));
                    } else if (part.Is(1)) {
                        sink_.Field(part.range, "Port", part.Unsigned());
                    }
                });
            } else if (choice.Is(2)) {
                Each(choice.content, "Domain name", [&](const BerElement& part) {
                    if (part.Is(0)) {
                        sink_.Field(part.range, "Domain name", part.content.RestText());
                    } else if (part.Is(1)) {
                        sink_.Field(part.range, "Port", part.Unsigned());
                    }
                });
            } else if (choice.Is(3)) {
                sink_.Field(choice.range, "Device name", choice.content.RestText());
            } else {
                sink_.Field(choice.range, "MTP address", HexBytes{choice.content.Rest()});
            }
        });
    }

    void Transaction(const BerElement& transaction) {
        switch (transaction.tag) {
        case 0: {
            const auto heading = sink_.Group(transaction.range, "Transaction request");
            // The kind is recorded before the parts are read, so that the id and the actions of
            // this transaction follow it.
            records_.TransactionKind(FieldId::MegacoRequest);
            Each(transaction.content, "Transaction request", [&](const BerElement& part) {
                if (part.Is(0)) {
                    TransactionId(part);
                } else if (part.Is(1)) {
                    Each(part.content, "Actions", [&](const BerElement& action) { Action(action, false); });
                }
            });
            return;
        }
        case 1: {
            const auto heading = sink_.Group(transaction.range, "Transaction pending");
            records_.TransactionKind(FieldId::MegacoPending);
            Each(transaction.content, "Transaction pending", [&](const BerElement& part) {
                if (part.Is(0)) {
                    TransactionId(part);
                }
            });
            return;
        }
        case 2:
            Reply(transaction);
            return;
        case 3: {
            const auto heading = sink_.Group(transaction.range, "Transaction response acknowledgement");
            records_.TransactionKind(FieldId::MegacoResponseAck);
            // Only the first acknowledged id of the first range is recorded; the others are just
            // shown. For the ranges 10 to 12 and 20, the fields show 10, 12 and 20, and the record
            // holds 10.
            bool first = true;
            Each(transaction.content, "Acknowledgements", [&](const BerElement& ack) {
                Each(ack.content, "Acknowledgement", [&](const BerElement& part) {
                    sink_.Field(part.range, part.Is(0) ? "First acknowledged" : "Last acknowledged",
                                part.Unsigned());
                    if (part.Is(0) && first) {
                        first = false;
                        records_.TransactionId(part.Unsigned());
                    }
                });
            });
            return;
        }
        default:
            sink_.Line(transaction.range, "Segment reply");
        }
    }

    void Reply(const BerElement& transaction) {
        const auto heading = sink_.Group(transaction.range, "Transaction reply");
        records_.TransactionKind(FieldId::MegacoReply);
        Each(transaction.content, "Transaction reply", [&](const BerElement& part) {
            if (part.Is(0)) {
                TransactionId(part);
            } else if (part.Is(1)) {
                sink_.Line(part.range, "Immediate acknowledgement required");
            } else if (part.Is(2)) {
                // The result is a choice: one error for the whole transaction, or a reply for each
                // action.
                Each(part.content, "Transaction result", [&](const BerElement& result) {
                    if (result.Is(0)) {
                        Error(result);
                    } else if (result.Is(1)) {
                        Each(result.content, "Action replies",
                             [&](const BerElement& action) { Action(action, true); });
                    }
                });
            }
        });
    }

    void TransactionId(const BerElement& part) {
        sink_.Field(part.range, "Transaction ID", part.Unsigned());
        records_.TransactionId(part.Unsigned());
    }

    // ActionRequest and ActionReply, which differ in their commands' tag.
    void Action(const BerElement& action, bool isReply) {
        const auto heading = sink_.Group(action.range, isReply ? "Action reply" : "Action request");
        Each(action.content, "Action", [&](const BerElement& part) {
            if (part.Is(0)) {
                // The high context ids need a fifth byte in BER, as an INTEGER has a sign: ALL
                // comes as 00 FF FF FF FF. Unsigned drops the leading zero and gives 0xFFFFFFFF,
                // which matches the table.
                const std::uint32_t id = part.Unsigned();
                sink_.Field(part.range, "Context ID", id, " (", NameOf(kContextNames, id, "chosen"), ")");
                records_.Context(id);
            } else if (isReply && part.Is(1)) {
                // Tag 1 is an error only in a reply. In a request it falls through to the context
                // properties below.
                Error(part);
            } else if (part.Is(3)) {
                Each(part.content, "Commands", [&](const BerElement& command) {
                    if (isReply) {
                        Command(command, true);
                    } else {
                        // CommandRequest: the command is the choice inside its first part.
                        Each(command.content, "Command request", [&](const BerElement& request) {
                            if (request.Is(0)) {
                                Each(request.content, "Command",
                                     [&](const BerElement& choice) { Command(choice, false); });
                            } else {
                                sink_.Line(request.range, request.Is(1) ? "Optional" : "Wildcard return");
                            }
                        });
                    }
                });
            } else {
                sink_.Line(part.range, "Context properties");
            }
        });
    }

    void Command(const BerElement& choice, bool isReply) {
        // The tag can be a number of up to 28 bits taken from the message, so it must be checked
        // before it indexes kCommands.
        if (choice.tagClass != BerElement::kContext || choice.tag >= std::size(kCommands)) {
            sink_.Line(choice.range, "Unknown command");
            return;
        }
        const CommandChoice& command = kCommands[choice.tag];
        const auto heading = sink_.Group(choice.range, command.name, isReply ? " reply" : " request");
        // Lets one termination carry the command's record. With three ids in the list, the first
        // is passed on with the command's id and the other two with FieldId::Megaco, which makes
        // TerminationId show them without a record.
        bool named = false;
        const auto name = [&](const BerElement& id) {
            TerminationId(id, named ? FieldId::Megaco : command.id);
            named = true;
        };
        // An audit's reply is itself a choice with its own tags, so it must not reach the tests
        // below, where tag 0 would mean termination ids.
        const bool isAuditReply = isReply && (command.id == FieldId::MegacoAudit);
        Each(choice.content, command.name, [&](const BerElement& part) {
            if (isAuditReply) {
                AuditReply(part, name, command.id);
                named = true;
            } else if (part.Is(0)) {
                // AuditRequest names one termination; the others a list of them.
                if (command.id == FieldId::MegacoAudit) {
                    name(part);
                } else {
                    Each(part.content, "Termination IDs", name);
                }
            } else if (part.Is(1) && !isReply && (choice.tag <= 2)) {
                // Tags 0 to 2 are Add, Move and Modify, whose requests carry descriptors. A
                // Subtract request has none here and ends up under "Parameters", but its reply has
                // the same form as theirs, so the test for replies goes up to 3.
                Each(part.content, "Descriptors", [&](const BerElement& descriptor) {
                    if (descriptor.Is(0)) {
                        MediaDescriptor(descriptor);
                    } else {
                        sink_.Line(descriptor.range, "Descriptor");
                    }
                });
            } else if (part.Is(1) && isReply && choice.tag <= 3) {
                // TerminationAudit: errors and media among what the termination reports.
                Each(part.content, "Termination audit", [&](const BerElement& audit) {
                    if (audit.Is(0)) {
                        Error(audit);
                    } else if (audit.Is(1)) {
                        MediaDescriptor(audit);
                    }
                });
            } else if (part.Is(1) && isReply) {
                // The error of a NotifyReply, or the result of a ServiceChangeReply.
                if (command.id == FieldId::MegacoNotify) {
                    Error(part);
                } else {
                    Each(part.content, "Result", [&](const BerElement& result) {
                        if (result.Is(0)) {
                            Error(result);
                        }
                    });
                }
            } else if (part.Is(2) && command.id == FieldId::MegacoNotify) {
                // A Notify request has its error in the third part; the second, the observed
                // events, is shown only as "Parameters".
                Error(part);
            } else {
                sink_.Line(part.range, "Parameters");
            }
        });
        if (!named) {
            // Outside audit replies, a command that names no termination, for example one with an
            // empty list, is still recorded, with an empty id.
            records_.Command(command.id, std::string_view());
        }
    }

    template <class Name>
    void AuditReply(const BerElement& choice, const Name& name, FieldId) {
        // Tag 0 lists the terminations of a context and tag 1 is an error. Tags 2 and 3 are audit
        // results, for one termination and for a list of them. Using the caller's `name` keeps to
        // its rule that only the first termination is recorded.
        if (choice.Is(0)) {
            Each(choice.content, "Termination IDs", name);
        } else if (choice.Is(1)) {
            Error(choice);
        } else if (choice.Is(2) || choice.Is(3)) {
            Each(choice.content, "Audit result", [&](const BerElement& part) {
                if (part.Is(0)) {
                    if (choice.Is(2)) {
                        name(part);
                    } else {
                        Each(part.content, "Termination IDs", name);
                    }
                }
            });
        }
    }

    // The first termination of a command names it; `kind` is Megaco for the others.
    void TerminationId(const BerElement& termination, FieldId kind) {
        std::string_view id;
        Each(termination.content, "Termination ID", [&](const BerElement& part) {
            if (part.Is(1)) {
                // The record takes the raw bytes of the id, while the line shows them in
                // hexadecimal. If there are only wildcards, `id` stays empty.
                id = part.content.RestText();
                sink_.Field(part.range, "Termination ID", HexBytes{part.content.Rest(), ""});
            } else {
                sink_.Field(part.range, "Wildcard", HexBytes{part.content.Rest()});
            }
        });
        if (kind != FieldId::Megaco) {
            records_.Command(kind, id);
        }
    }

    void MediaDescriptor(const BerElement& descriptor) {
        const auto heading = sink_.Group(descriptor.range, "Media descriptor");
        Each(descriptor.content, "Media descriptor", [&](const BerElement& part) {
            if (!part.Is(1)) {
                sink_.Line(part.range, "Termination state");
                return;
            }
            // The streams are a choice: tag 0 holds the parameters of a single stream directly,
            // and tag 1 a list in which each stream has an id beside its parameters.
            Each(part.content, "Streams", [&](const BerElement& streams) {
                if (streams.Is(0)) {
                    StreamParms(streams.content);
                } else if (streams.Is(1)) {
                    Each(streams.content, "Streams", [&](const BerElement& stream) {
                        Each(stream.content, "Stream", [&](const BerElement& field) {
                            if (field.Is(0)) {
                                sink_.Field(field.range, "Stream ID", field.Unsigned());
                            } else if (field.Is(1)) {
                                StreamParms(field.content);
                            }
                        });
                    });
                }
            });
        });
    }

    void StreamParms(ByteCursor content) {
        Each(content, "Stream parameters", [&](const BerElement& part) {
            // Tags 1 and 2 are the local and the remote description, which share one form. Each
            // can hold several property groups, and each group is handled as a session description
            // of its own.
            if (part.Is(1) || part.Is(2)) {
                const auto heading = sink_.Group(part.range, part.Is(1) ? "Local" : "Remote");
                Each(part.content, "Session description", [&](const BerElement& groups) {
                    if (groups.Is(0)) {
                        Each(groups.content, "Property groups",
                             [&](const BerElement& group) { PropertyGroup(group); });
                    }
                });
            } else {
                sink_.Line(part.range, "Local control");
            }
        });
    }

    // One session description: its connection address is recorded before each media port.
    void PropertyGroup(const BerElement& group) {
        const auto heading = sink_.Protocol(group.range, "SDP");
        // Both are local to the group, so the address of one description cannot reach the media of
        // the next.
        std::string_view address;
        bool isIpv6 = false;
        Each(group.content, "Property", [&](const BerElement& property) {
            std::uint32_t name = 0;
            std::string_view value;
            Each(property.content, "Property", [&](const BerElement& part) {
                if (part.Is(0)) {
                    name = part.Unsigned();
                } else if (part.Is(1)) {
                    Each(part.content, "Values", [&](const BerElement& text) {
                        // A property can have a list of values; the first that is not empty is
                        // kept.
                        if (value.empty()) {
                            value = PropertyText(text.content);
                        }
                    });
                }
            });
            // The upper 16 bits of the name must be zero for an SDP line. The subtraction is
            // unsigned, so an id below 0xB001 wraps round to a huge number and one comparison
            // refuses both ends: 1 becomes 0xFFFF5000, while 0xB008 becomes 7, the "c" line.
            const std::uint32_t line = (name & 0xFFFF) - kFirstSdpProperty;
            if ((name >> 16) != 0 || line >= kSdpLines.size()) {
                sink_.Field(property.range, "Property", Hex{name, 8}, ": ", value);
                return;
            }
            const char type = kSdpLines[line];
            sink_.Line(property.range, std::string_view(&type, 1), "=", value);
            std::string_view words = value;
            if (type == 'c') {
                TakeWord(words);
                isIpv6 = EqualsIgnoringCase(TakeWord(words), "IP6");
                address = TakeUntil(words, '/');
                address = Trim(address);
            } else if (type == 'm') {
                TakeWord(words);
                // With no address so far, the port is recorded alone. In "audio 4000 RTP/AVP 0"
                // the media type has been skipped and 4000 is the port.
                if (!address.empty()) {
                    sink_.RecordText(isIpv6 ? FieldId::MediaAddressIpv6 : FieldId::MediaAddress, address);
                }
                sink_.RecordText(FieldId::MediaPort, TakeWord(words));
            } else if (type == 'a') {
                RecordSdpPayloadMapping(sink_, value);
            }
        });
    }

    void Error(const BerElement& descriptor) {
        std::uint32_t code = 0;
        std::string_view text;
        // Code and text are separate parts, so both are collected before the line and the records
        // are written. A missing code gives 0, and a missing text leaves no trailing space.
        Each(descriptor.content, "Error descriptor", [&](const BerElement& part) {
            if (part.Is(0)) {
                code = part.Unsigned();
            } else if (part.Is(1)) {
                text = part.content.RestText();
            }
        });
        sink_.Field(descriptor.range, "Error", code, text.empty() ? "" : " ", text);
        records_.Error(code, text);
    }

    // Calls `read` for each element of the content, and reports what is damaged.
    template <class Read>
    void Each(ByteCursor content, std::string_view what, const Read& read) {
        // `content` is a copy, and the caller's cursor already stands behind the element it came
        // from. Damage therefore ends this level only, and the outer levels go on with their next
        // element. An element takes at least two bytes, so the loop ends; empty content is no
        // fault and calls nothing.
        while (!content.AtEnd()) {
            const std::optional<BerElement> element = ReadBerElement(content);
            if (!element) {
                Fault(content, what);
                return;
            }
            read(*element);
        }
    }

    void Fault(const ByteCursor& at, std::string_view what) {
        sink_.Malformed(at.RestRange(), what, " is damaged or cut short");
    }

    Sink& sink_;
    MegacoRecords records_;
};

}  // namespace

bool StartsLikeMegacoBinary(Bytes message) {
    // The byte 0x30 is also the character "0", with which no message in the text encoding begins,
    // so this test cannot claim one of those.
    return !message.empty() && message[0] == kSequence;
}

void ParseMegacoBinary(Sink& sink, ByteCursor message) {
    BinaryParser(sink).Parse(message);
}

}  // namespace tamsor::decode
