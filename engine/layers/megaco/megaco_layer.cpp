/*
 * Turns the decoder's flat run of field records into a tree of transactions, contexts and
 * commands, and answers from that tree. Fill makes a CMegacoFiller for the message, which appends
 * to the transaction and media lists in record order and keeps pointers to the nodes that are
 * still open. Match and Describe walk down from the message to its commands, and in a description
 * an error of the message, a transaction or a context stands in for what lies below it. Count
 * visits every level, while CreateCallMessage takes the call's identity from the first transaction
 * and the media from the whole message.
 */
#include "engine/layers/megaco/megaco_layer.h"

#include <algorithm>

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/filter/tsq_event.h"
#include "libs/decode/text_scan.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;

// Indexed by the value of MegacoTransactionKind, so the order must follow the enumerators: Reply
// is 1 and reads "Rsp".
constexpr std::string_view kTransactionNames[] = {"Req", "Rsp", "Pend", "RspAck"};

// Ties the record that announces a command to its kind, its name in descriptions and the filter
// criterion that asks for it.
struct CommandRow {
    FieldId field;
    MegacoCommandKind kind;
    std::string_view name;
    FilterCriterionId criterion;
};

// Searched by field while filling, by criterion in Match and by kind in Describe. Describe uses
// the row without testing for the end of the table, so each MegacoCommandKind needs a row here.
constexpr CommandRow kCommands[] = {
    {FieldId::MegacoAdd, MegacoCommandKind::Add, "ADD", Id::MegacoAdd},
    {FieldId::MegacoMove, MegacoCommandKind::Move, "MOVE", Id::MegacoMove},
    {FieldId::MegacoModify, MegacoCommandKind::Modify, "MOD", Id::MegacoModify},
    {FieldId::MegacoSubtract, MegacoCommandKind::Subtract, "SUB", Id::MegacoSubtract},
    {FieldId::MegacoNotify, MegacoCommandKind::Notify, "NTFY", Id::MegacoNotify},
    {FieldId::MegacoServiceChange, MegacoCommandKind::ServiceChange, "SCNG", Id::MegacoServiceChange},
    {FieldId::MegacoAudit, MegacoCommandKind::Audit, "AUDT", Id::MegacoAudit},
};

struct TransactionRow {
    FieldId field;
    MegacoTransactionKind kind;
};

constexpr TransactionRow kTransactions[] = {
    {FieldId::MegacoRequest, MegacoTransactionKind::Request},
    {FieldId::MegacoReply, MegacoTransactionKind::Reply},
    {FieldId::MegacoPending, MegacoTransactionKind::Pending},
    {FieldId::MegacoResponseAck, MegacoTransactionKind::ResponseAck},
};

struct CommandCounter {
    MegacoCommandKind kind;
    TrafficCounter counter;
};

// Kinds without a row, such as Move and Notify, add nothing of their own to the statistics.
constexpr CommandCounter kCommandCounters[] = {
    {MegacoCommandKind::Add, TrafficCounter::MegacoAdds},
    {MegacoCommandKind::Subtract, TrafficCounter::MegacoSubtracts},
    {MegacoCommandKind::Modify, TrafficCounter::MegacoModifies},
};

// The context ids that the binary encoding gives numbers.
constexpr std::uint32_t kNullContext = 0;
constexpr std::uint32_t kChooseContext = 0xFFFFFFFE;
constexpr std::uint32_t kAllContexts = 0xFFFFFFFF;
// As many bytes as a 64-bit number holds.
constexpr std::size_t kMaxNumberBytes = 8;
constexpr std::string_view kTextNullContext = "-";

// Several parts are written in parentheses, separated by commas.
template <class Part>
void DescribeList(std::string& text, const std::vector<Part>& parts) {
    // One part stands bare and an empty list adds nothing: ADD alone gives "ADD", ADD and MOD give
    // "(ADD,MOD)".
    if (parts.size() > 1) {
        text += '(';
    }
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index > 0) {
            text += ',';
        }
        parts[index].Describe(text);
    }
    if (parts.size() > 1) {
        text += ')';
    }
}

// Builds the tree from the records, in their order.
class CMegacoFiller {
public:
    // Errors go to the message until a transaction opens, so errorTarget_ is never null.
    CMegacoFiller(MegacoErrorInfo& messageError, std::vector<CMegacoTransaction>& transactions,
                  MediaList& media)
        : transactions_(transactions), media_(media), errorTarget_(&messageError) {}

    // Read uses at least one record and never more than are left, so the loop ends and subspan
    // stays in range.
    void Fill(DecodedFields fields) {
        while (!fields.empty()) {
            fields = fields.subspan(Read(fields));
        }
    }

private:
    // How many records were used.
    std::size_t Read(DecodedFields fields) {
        const DecodedField& field = fields.front();
        // Ids and error codes are followed by a record that holds their value. When the field is
        // the last record there is none, and only the field itself is skipped.
        const DecodedField* const value = fields.size() > 1 ? &fields[1] : nullptr;
        if (const auto* row = std::ranges::find(kTransactions, field.id, &TransactionRow::field);
            row != std::end(kTransactions)) {
            // Growing the vector may move the older transactions, so the pointers into them are
            // replaced or cleared here. The null context also keeps a command from joining a
            // context of the previous transaction.
            transaction_ = &transactions_.emplace_back();
            transaction_->kind = row->kind;
            context_ = nullptr;
            command_ = nullptr;
            errorTarget_ = &transaction_->error;
            return 1;
        }
        if (const auto* row = std::ranges::find(kCommands, field.id, &CommandRow::field);
            row != std::end(kCommands)) {
            // A command that comes before any context of its transaction is dropped. command_ is
            // null then, so the termination id that follows is dropped too.
            if (context_) {
                command_ = &context_->commands.emplace_back();
                command_->kind = row->kind;
            }
            return 1;
        }
        switch (field.id) {
        case FieldId::MegacoBinary:
            // Stays set for the rest of the message, so this record must come before the ids and
            // codes whose reading it decides.
            isBinary_ = true;
            return 1;
        case FieldId::MegacoTransactionId:
            if (value && transaction_) {
                transaction_->id = isBinary_ ? std::to_string(value->value) : std::string(value->text);
            }
            return value ? 2 : 1;
        case FieldId::MegacoContextId:
            if (value && transaction_) {
                // The new context takes the commands and errors that follow. Clearing command_
                // keeps a termination id from landing in a command of the former context.
                context_ = &transaction_->contexts.emplace_back();
                context_->id = isBinary_ ? ContextText(value->value) : ContextText(value->text);
                command_ = nullptr;
                errorTarget_ = &context_->error;
            }
            return value ? 2 : 1;
        case FieldId::MegacoTerminationId:
            if (value && command_) {
                command_->terminationId = isBinary_ ? TerminationText(value->text) : std::string(value->text);
            }
            return value ? 2 : 1;
        case FieldId::MegacoErrorCode:
            if (value) {
                errorTarget_->isSet = true;
                errorTarget_->code = isBinary_ ? std::to_string(value->value) : std::string(value->text);
            }
            return value ? 2 : 1;
        case FieldId::MegacoErrorText:
            errorTarget_->text = field.text;
            return 1;
        case FieldId::MediaAddress:
        case FieldId::MediaAddressIpv6:
            // Stays in force for all ports that follow, until another address record replaces it.
            address_ = ReadMediaAddress(field);
            return 1;
        case FieldId::MediaPort:
            AddMediaEndpoint(media_,
                             {address_, static_cast<std::uint16_t>(decode::LeadingDecimal(field.text))});
            return 1;
        case FieldId::MappedPayloadType:
            // A mapping describes the latest endpoint in the list. Without an endpoint it is
            // dropped, but its records are still used up.
            if (!media_.empty()) {
                AddPayloadMapping(media_.back().formats, fields);
            }
            // Encoding and clock rate are skipped together with the type only if both follow in
            // this order. Otherwise one record is used and the next goes through Read on its own.
            return fields.size() >= 3 && fields[1].id == FieldId::MappedEncoding &&
                           fields[2].id == FieldId::MappedClockRate
                       ? 3
                       : 1;
        default:
            return 1;
        }
    }

    static std::string ContextText(std::uint32_t id) {
        // The special ids take the texts that calls are compared by: 0 becomes kNullCallId, as "-"
        // does in the text encoding, and 0xFFFFFFFE becomes kUnchosenCallId, which FillCallMessage
        // looks for. An ordinary id is written in decimal.
        switch (id) {
        case kNullContext:
            return std::string(kNullCallId);
        case kChooseContext:
            return std::string(kUnchosenCallId);
        case kAllContexts:
            return "*";
        default:
            return std::to_string(id);
        }
    }

    // The text encoding writes the null context as "-".
    static std::string ContextText(std::string_view text) {
        return std::string(text == kTextNullContext ? kNullCallId : text);
    }

    // Reads up to eight bytes, the highest first, as a signed number: 01 02 gives 1 * 256 + 2 =
    // "258", and eight bytes of FF give "-1". Fewer bytes are not sign-extended, so a single FF
    // gives "255"; no bytes give "0".
    static std::string TerminationText(std::string_view bytes) {
        std::uint64_t number = 0;
        for (const char byte : bytes.substr(0, kMaxNumberBytes)) {
            // Without the cast a char above 0x7F could be sign-extended and overwrite the bytes
            // already read.
            number = number << 8 | static_cast<std::uint8_t>(byte);
        }
        return std::to_string(static_cast<std::int64_t>(number));
    }

    std::vector<CMegacoTransaction>& transactions_;
    MediaList& media_;
    // Errors after a command belong to its context: a command never takes one.
    MegacoErrorInfo* errorTarget_;
    // These three point into vectors that still grow, so each is set again when its vector gets a
    // new element. command_ is null whenever context_ is.
    CMegacoTransaction* transaction_ = nullptr;
    CMegacoContext* context_ = nullptr;
    CMegacoCommand* command_ = nullptr;
    IpAddress address_;
    bool isBinary_ = false;
};

}  // namespace

// True or false settles the criterion for the owner of the error; nothing sends the owner on to
// its other fields and children. An error with another code than the one asked for therefore
// answers false, and the levels below its owner are not searched.
std::optional<bool> MegacoErrorInfo::Match(const CTsqEvent& event) const {
    if (!isSet) {
        return std::nullopt;
    }
    if (event.GetFieldId() == Id::MegacoError) {
        return true;
    }
    if (event.GetFieldId() == Id::MegacoErrorCode) {
        return event.CompareText(code);
    }
    return std::nullopt;
}

void MegacoErrorInfo::Serialize(CRecordArchive& archive) {
    // The flag goes first because the branch depends on it. Without an error, code and text stay
    // out of the record.
    archive(isSet);
    if (isSet) {
        archive(code, text);
    }
}

bool CMegacoCommand::Match(const CTsqEvent& event) const {
    if (const std::optional<bool> answer = error.Match(event)) {
        return *answer;
    }
    if (event.GetFieldId() == Id::MegacoTerminationId) {
        return event.CompareText(terminationId);
    }
    // A criterion that is not about a command finds no row and gets false.
    const auto* row = std::ranges::find(kCommands, event.GetFieldId(), &CommandRow::criterion);
    return row != std::end(kCommands) && row->kind == kind;
}

void CMegacoCommand::Describe(std::string& text) const {
    text += std::ranges::find(kCommands, kind, &CommandRow::kind)->name;
    if (error.isSet) {
        text += "->ERROR";
    }
}

void CMegacoCommand::Serialize(CRecordArchive& archive) {
    archive(terminationId, kind, error);
}

bool CMegacoContext::Match(const CTsqEvent& event) const {
    if (const std::optional<bool> answer = error.Match(event)) {
        return *answer;
    }
    if (event.GetFieldId() == Id::MegacoContextId) {
        return event.CompareText(id);
    }
    return std::ranges::any_of(commands, [&](const CMegacoCommand& command) { return command.Match(event); });
}

void CMegacoContext::Describe(std::string& text) const {
    // A reply whose only context has an error reads "Rsp->ERROR", the same as a reply with an
    // error of its own.
    if (error.isSet) {
        text += "ERROR";
    } else {
        DescribeList(text, commands);
    }
}

void CMegacoContext::Serialize(CRecordArchive& archive) {
    archive(id, error, commands);
}

bool CMegacoTransaction::Match(const CTsqEvent& event) const {
    if (const std::optional<bool> answer = error.Match(event)) {
        return *answer;
    }
    if (event.GetFieldId() == Id::MegacoTransactionId) {
        return event.CompareText(id);
    }
    // Only a Reply counts as a response; a ResponseAck does not.
    if (event.GetFieldId() == Id::MegacoResponse) {
        return kind == MegacoTransactionKind::Reply;
    }
    return std::ranges::any_of(contexts, [&](const CMegacoContext& context) { return context.Match(event); });
}

void CMegacoTransaction::Describe(std::string& text) const {
    // The remainder keeps the index inside the table for a value outside the enumeration: 5 % 4 =
    // 1 would read "Rsp".
    text += kTransactionNames[static_cast<std::size_t>(kind) % std::size(kTransactionNames)];
    if (error.isSet) {
        text += "->ERROR";
    } else if (!contexts.empty()) {
        text += "->";
        DescribeList(text, contexts);
    }
}

void CMegacoTransaction::FillCallMessage(CCallMessage& message) const {
    // Only the first context speaks for the call. It starts one when its id is still unchosen and
    // its first command is Add; an Add to a context with a number joins a call that exists.
    // Without contexts the call fields keep their values.
    if (!contexts.empty()) {
        const CMegacoContext& context = contexts.front();
        message.callId = context.id;
        message.startsCall = context.id == kUnchosenCallId && !context.commands.empty() &&
                             context.commands.front().kind == MegacoCommandKind::Add;
    }
    message.transaction = id;
}

void CMegacoTransaction::Serialize(CRecordArchive& archive) {
    archive(id, kind, error, contexts);
}

void CMegacoInfo::Fill(const FillInput& input) {
    // The filler lives for this call only, so its pointers into the tree never outlast the
    // filling. It appends to the lists and does not clear them.
    CMegacoFiller(error_, transactions_, media_).Fill(input.fields);
}

std::string CMegacoInfo::Describe() const {
    if (error_.isSet) {
        return "ERROR";
    }
    std::string text;
    DescribeList(text, transactions_);
    return text;
}

std::optional<bool> CMegacoInfo::Match(const CTsqEvent& event) const {
    // Nothing hands the event to the transport layer. A criterion of this protocol always gets an
    // answer here, if only false.
    if (event.GetProtocolId() != FilterProtocolId::Megaco) {
        return std::nullopt;
    }
    switch (event.GetFieldId()) {
    case Id::MegacoPackets:
        return true;
    case Id::MegacoError:
    case Id::MegacoErrorCode:
        // The message's own error answers first; without one the transactions are searched for
        // theirs.
        if (const std::optional<bool> answer = error_.Match(event)) {
            return answer;
        }
        break;
    case Id::MegacoMediaEndpoint:
        return MatchMediaEndpoint(event, media_);
    case Id::MegacoSdpIpAddress:
        return MatchMediaAddress(event, media_);
    case Id::MegacoSdpPortNumber:
        return MatchMediaPort(event, media_);
    default:
        break;
    }
    return std::ranges::any_of(
        transactions_, [&](const CMegacoTransaction& transaction) { return transaction.Match(event); });
}

void CMegacoInfo::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::MegacoPackets);
    // Applied at each level, so one packet can add several errors: a transaction's error and those
    // of two contexts add 3.
    const auto countError = [&](const MegacoErrorInfo& error) {
        if (error.isSet) {
            statistics.Add(TrafficCounter::MegacoErrors);
        }
    };
    countError(error_);
    for (const CMegacoTransaction& transaction : transactions_) {
        countError(transaction.error);
        for (const CMegacoContext& context : transaction.contexts) {
            countError(context.error);
            for (const CMegacoCommand& command : context.commands) {
                countError(command.error);
                // Counts commands rather than packets: two ADDs in one message add 2.
                if (const auto* row =
                        std::ranges::find(kCommandCounters, command.kind, &CommandCounter::kind);
                    row != std::end(kCommandCounters)) {
                    statistics.Add(row->counter);
                }
            }
        }
    }
}

Handle<CCallMessage> CMegacoInfo::CreateCallMessage(const CLayer&, CallMessageMode) const {
    auto message = MakeHandle<CCallMessage>(CallMessageKind::Megaco, Describe());
    // A message may hold an error and no transaction; then only its description and media are
    // filled in.
    if (!transactions_.empty()) {
        transactions_.front().FillCallMessage(*message);
    }
    message->mediaEndpoints = media_;
    return message;
}

void CMegacoInfo::Serialize(CRecordArchive& archive) {
    archive(error_, transactions_, media_);
}

}  // namespace tamsor
