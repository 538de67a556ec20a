/*
 * Simulates capture boards from a text description and recorded signalling. FromText builds the
 * boards line by line, with ReadCapture turning each capture into packets to play. Once built, the
 * object calls out from two kinds of thread: short-lived reporters, each passing one span status
 * word, and one player per board, which works on its own copy of the packets. lock_ guards the
 * callback, the span states and both sets of threads, and is released before threads are joined,
 * since their callbacks may call back into the object.
 */
#include "libs/spantap/simulated_boards.h"

#include <pcap/pcap.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>

namespace tamsor::spantap {
namespace {

// MTP2 captures keep the frame check sequence, which a board has already checked and removed.
constexpr int kLinkTypeMtp2 = 140;
constexpr std::size_t kFcsSize = 2;
// LAPD captures lead with a 16-byte header whose first two bytes tell the direction.
constexpr int kLinkTypeLinuxLapd = 177;
constexpr std::size_t kLapdHeaderSize = 16;
constexpr std::uint16_t kLapdSentByUs = 4;

std::uint64_t MonotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened before the multiplication, so even a 32-bit time_t cannot overflow: 2 s
    // and 5 ns give 2'000'000'005.
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

// Q.931 backhauled over TCP: each message behind a 12-byte header whose last two bytes give the
// message's length, big-endian. Played as the D channel would carry it, in LAPD I frames.
constexpr std::uint16_t kBackhaulPort = 2428;
constexpr std::size_t kBackhaulHeaderSize = 12;
constexpr int kLinkTypeEthernet = 1;
constexpr int kLinkTypesRawIp[] = {12, 14, 101, 228};

// Cuts each direction's TCP bytes into messages and puts a four-byte LAPD I-frame header before
// each. Segments must be added in stream order, since a message's start is found only by counting
// from the end of the one before.
class CBackhaulToLapd {
public:
    // The payload of one segment; span 0 for what is sent to the port, 1 for what comes from it.
    void Add(std::span<const std::uint8_t> payload, std::uint16_t span,
             std::vector<SimulatedPacket>& packets) {
        std::vector<std::uint8_t>& pending = pending_[span];
        pending.insert(pending.end(), payload.begin(), payload.end());
        std::size_t at = 0;
        while (pending.size() - at >= kBackhaulHeaderSize) {
            // Length bytes 00 05 make a message of 5, so 17 bytes are taken with the header; if
            // only 15 are there, they wait for the next segment.
            const std::size_t length = static_cast<std::size_t>(pending[at + 10]) << 8 | pending[at + 11];
            if (pending.size() - at - kBackhaulHeaderSize < length) {
                break;
            }
            const auto message = pending.begin() + static_cast<std::ptrdiff_t>(at + kBackhaulHeaderSize);
            // SAPI 0 with the command bit of the side that sends, TEI 0, then N(S) and N(R).
            SimulatedPacket packet{{static_cast<std::uint8_t>(span == 0 ? 0x00 : 0x02), 0x01,
                                    static_cast<std::uint8_t>(sent_[span] << 1),
                                    static_cast<std::uint8_t>(sent_[1 - span] << 1)},
                                   span};
            packet.bytes.insert(packet.bytes.end(), message, message + static_cast<std::ptrdiff_t>(length));
            packets.push_back(std::move(packet));
            // Seven-bit numbers, wrapping from 127 to 0. The other direction reads this count as
            // its N(R), so its next frame acknowledges everything converted from this side so far.
            sent_[span] = (sent_[span] + 1) & 0x7F;
            at += kBackhaulHeaderSize + length;
        }
        // Erased once, after the loop, because message points into pending while the loop runs.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }

private:
    // Index 0 is towards the port, 1 from it; an incomplete message stays here between calls.
    std::array<std::vector<std::uint8_t>, 2> pending_;
    std::array<std::uint8_t, 2> sent_{};
};

// The TCP payload of an IPv4 packet to or from the backhaul port, and its direction.
bool BackhaulPayload(std::span<const std::uint8_t> ip, std::span<const std::uint8_t>& payload,
                     std::uint16_t& span) {
    constexpr std::uint8_t kTcp = 6;
    if (ip.size() < 20 || ip[0] >> 4 != 4 || ip[9] != kTcp) {
        return false;
    }
    // The header length counts 32-bit words, so 5 means 20 bytes.
    const std::size_t ipHeader = static_cast<std::size_t>(ip[0] & 0x0F) * 4;
    // The IP total length leaves out Ethernet padding: when a 40-byte packet fills a 46-byte
    // payload, the last 6 bytes are not TCP. The captured size is the limit when the frame was cut
    // short.
    const std::size_t total = std::min<std::size_t>(ip.size(), static_cast<std::size_t>(ip[2]) << 8 | ip[3]);
    if (ipHeader < 20 || total < ipHeader + 20) {
        return false;
    }
    const std::span<const std::uint8_t> tcp = ip.subspan(ipHeader, total - ipHeader);
    const std::size_t tcpHeader = static_cast<std::size_t>(tcp[12] >> 4) * 4;
    const auto source = static_cast<std::uint16_t>(tcp[0] << 8 | tcp[1]);
    const auto destination = static_cast<std::uint16_t>(tcp[2] << 8 | tcp[3]);
    if (tcpHeader < 20 || tcpHeader > tcp.size() ||
        (source != kBackhaulPort && destination != kBackhaulPort)) {
        return false;
    }
    // Empty for a bare acknowledgement, which then adds nothing to the stream.
    payload = tcp.subspan(tcpHeader);
    span = destination == kBackhaulPort ? 0 : 1;
    return true;
}

// Appends to packets, so several captures given for one board play one after the other. The span
// passed in is a default, which the direction in a LAPD header or the TCP ports override.
bool ReadCapture(const std::string& path, std::uint16_t span, std::vector<SimulatedPacket>& packets,
                 std::string& error) {
    char message[PCAP_ERRBUF_SIZE] = {};
    pcap_t* capture = ::pcap_open_offline(path.c_str(), message);
    if (!capture) {
        error = path + ": " + message;
        return false;
    }
    const int linkType = ::pcap_datalink(capture);
    const bool rawIp = std::find(std::begin(kLinkTypesRawIp), std::end(kLinkTypesRawIp), linkType) !=
                       std::end(kLinkTypesRawIp);
    // Lives as long as the capture is read, so messages split between packets are joined and frame
    // numbers run on.
    CBackhaulToLapd backhaul;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    while (::pcap_next_ex(capture, &header, &data) == 1) {
        const std::span<const std::uint8_t> frame(data, header->caplen);
        if (rawIp || linkType == kLinkTypeEthernet) {
            constexpr std::size_t kEthernetHeader = 14;
            // Type 0x0800 is IPv4; raw IP captures have no Ethernet header to look at.
            const bool ipv4 =
                rawIp || (frame.size() > kEthernetHeader && frame[12] == 0x08 && frame[13] == 0x00);
            std::span<const std::uint8_t> payload;
            std::uint16_t direction = 0;
            if (ipv4 && BackhaulPayload(rawIp ? frame : frame.subspan(kEthernetHeader), payload, direction)) {
                backhaul.Add(payload, direction, packets);
            }
            continue;
        }
        std::size_t begin = 0;
        std::size_t end = header->caplen;
        SimulatedPacket packet{{}, span};
        if (linkType == kLinkTypeMtp2 && end >= kFcsSize) {
            end -= kFcsSize;
        } else if (linkType == kLinkTypeLinuxLapd && end >= kLapdHeaderSize) {
            const auto direction = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
            packet.span = direction == kLapdSentByUs ? 1 : 0;
            begin = kLapdHeaderSize;
        }
        // Counted from begin, so a LAPD frame keeps up to 520 bytes behind its 16-byte header, not
        // 504.
        end = std::min(end, begin + BoardPacket::kDataSize);
        // Copied, because libpcap may reuse data at the next read.
        packet.bytes.assign(data + begin, data + end);
        packets.push_back(std::move(packet));
    }
    ::pcap_close(capture);
    return true;
}

}  // namespace

CSimulatedBoards::CSimulatedBoards(std::vector<SimulatedBoard> boards, std::uint32_t bootResult,
                                   std::chrono::milliseconds bootTime)
    : boards_(std::move(boards)), bootResult_(bootResult), bootTime_(bootTime) {}

// Ends the threads while lock_ and the containers still exist, as both stops use them.
CSimulatedBoards::~CSimulatedBoards() {
    for (std::int32_t board = 0; board < BoardCount(); ++board) {
        StopCapture(board);
    }
    StopReports();
}

std::unique_ptr<CSimulatedBoards> CSimulatedBoards::FromFile(const std::string& path, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) {
            *error = path + ": cannot be read";
        }
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return FromText(text.str(), error);
}

std::unique_ptr<CSimulatedBoards> CSimulatedBoards::FromText(const std::string& text, std::string* error) {
    std::vector<SimulatedBoard> boards;
    std::uint32_t bootResult = 0;
    long bootTime = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::string problem;
    // Stops at the first problem, before number moves on, so the message names the right line.
    while (problem.empty() && std::getline(lines, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) {
            continue;
        }
        const bool needsBoard = keyword == "spans" || keyword == "play" || keyword == "interval";
        // The branches for these keywords use boards.back(), which needs a board.
        if (needsBoard && boards.empty()) {
            problem = "no board yet";
        } else if (keyword == "boot") {
            words >> bootResult;
        } else if (keyword == "boot-time") {
            words >> bootTime;
        } else if (keyword == "board") {
            std::string type;
            words >> type;
            SimulatedBoard board;
            board.type = type == "T1" ? BoardType::T1 : BoardType::E1;
            board.maxChannels = board.type == BoardType::T1 ? 24 : 31;
            if (type != "T1" && type != "E1") {
                problem = "a board is T1 or E1";
            }
            // A missing count leaves 24 or 31 in place, because extraction at the end of the line
            // does not touch the variable.
            words >> board.maxChannels;
            boards.push_back(std::move(board));
        } else if (keyword == "spans") {
            std::string word;
            words >> word;
            char* end = nullptr;
            // Base 0 takes hex or decimal: 0x0102 and 258 both set span A to 1 (up) and span B to
            // 2 (no signal).
            const unsigned long states = std::strtoul(word.c_str(), &end, 0);
            // strtoul reads an empty word as 0, hence the separate test for one.
            if (word.empty() || *end != '\0' || states > 0xFFFF) {
                problem = "span states are one 16-bit word";
            }
            boards.back().spanStates = static_cast<std::uint16_t>(states);
        } else if (keyword == "play") {
            std::string path;
            unsigned span = 0;
            words >> path >> span;
            // A failure leaves its reason in problem, which ends the loop.
            ReadCapture(path, static_cast<std::uint16_t>(span), boards.back().packets, problem);
        } else if (keyword == "interval") {
            long microseconds = 0;
            words >> microseconds;
            boards.back().interval = std::chrono::microseconds(std::max(0L, microseconds));
        } else {
            problem = "unknown statement \"" + keyword + "\"";
        }
        // Failing at the end of the line means a value was left out, which is let through; failing
        // before it means a word that is no number, as in "interval fast".
        if (words.fail() && !words.eof() && problem.empty()) {
            problem = "bad value";
        }
    }
    if (!problem.empty()) {
        if (error) {
            *error = "line " + std::to_string(number) + ": " + problem;
        }
        return nullptr;
    }
    return std::make_unique<CSimulatedBoards>(std::move(boards), bootResult,
                                              std::chrono::milliseconds(std::max(0L, bootTime)));
}

std::uint32_t CSimulatedBoards::Boot() {
    // Sleeps without the lock, so other calls go on during a long boot.
    std::this_thread::sleep_for(bootTime_);
    const std::lock_guard lock(lock_);
    ++boots_;
    return bootResult_;
}

int CSimulatedBoards::BootCount() const {
    const std::lock_guard lock(lock_);
    return boots_;
}

void CSimulatedBoards::Start(SpanStatusCallback callback) {
    {
        // This scope must end before Report, which takes the same non-recursive lock.
        const std::lock_guard lock(lock_);
        statusCallback_ = callback;
    }
    for (std::int32_t board = 0; board < BoardCount(); ++board) {
        Report(board);
    }
}

// Reports come from a thread of the library's, as they do from a real board.
void CSimulatedBoards::Report(std::int32_t board) {
    const std::lock_guard lock(lock_);
    if (!statusCallback_) {
        return;
    }
    // Board 1 with states 0x0102 gives 0x00010102.
    const std::uint32_t word = static_cast<std::uint32_t>(board) << 16 | boards_.at(board).spanStates;
    // The thread owns its copy of the word, so the callback's pointer is good only until the
    // callback returns. Ended threads stay in reporters_ until StopReports.
    reporters_.emplace_back([callback = statusCallback_, word] { callback(&word); });
}

// Takes the threads out under the lock but joins them without it, so a callback still running can
// call in here. It must not run on a reporter thread, which cannot join itself.
void CSimulatedBoards::StopReports() {
    std::vector<std::jthread> finished;
    {
        const std::lock_guard lock(lock_);
        finished.swap(reporters_);
    }
    finished.clear();  // joins
}

// Stores before reporting, since Report reads the states back from the board.
void CSimulatedBoards::ChangeSpanStates(std::int32_t board, std::uint16_t states) {
    {
        const std::lock_guard lock(lock_);
        boards_.at(board).spanStates = states;
    }
    Report(board);
}

std::int32_t CSimulatedBoards::LineType(std::int32_t board) const {
    const std::lock_guard lock(lock_);
    return boards_.at(board).lineType;
}

std::int32_t CSimulatedBoards::FrameType(std::int32_t board) const {
    const std::lock_guard lock(lock_);
    return boards_.at(board).frameType;
}

// Kept only for LineType to return; playback does not depend on it.
void CSimulatedBoards::SetLineType(std::int32_t board, std::int32_t lineType) {
    const std::lock_guard lock(lock_);
    boards_.at(board).lineType = lineType;
}

void CSimulatedBoards::SetFrameType(std::int32_t board, std::int32_t frameType) {
    const std::lock_guard lock(lock_);
    boards_.at(board).frameType = frameType;
}

// Earlier captures and reports end before the new reports start, so an old state does not arrive
// after them. Captures stay stopped until StartCapture is called again.
void CSimulatedBoards::Reset() {
    for (std::int32_t board = 0; board < BoardCount(); ++board) {
        StopCapture(board);
    }
    StopReports();
    for (std::int32_t board = 0; board < BoardCount(); ++board) {
        Report(board);
    }
}

// Ends the board's earlier capture first. The thread copies packets, interval and parameters, but
// context is only a pointer, so what it points to must last until StopCapture returns.
bool CSimulatedBoards::StartCapture(const CaptureParameters& parameters) {
    StopCapture(parameters.board);
    const SimulatedBoard& board = boards_.at(parameters.board);
    std::jthread player(
        [packets = board.packets, interval = board.interval, parameters](std::stop_token stop) {
            // Reused for each packet, so bytes beyond length may remain from a longer one; the
            // receiver must go by length.
            BoardPacket packet;
            packet.board = static_cast<std::uint16_t>(parameters.board);
            for (const SimulatedPacket& played : packets) {
                // Tested once a packet, so a stop waits out the current callback and interval.
                if (stop.stop_requested()) {
                    return;
                }
                // A board's record holds at most its data area; the rest of a longer frame is lost.
                const std::size_t length = std::min(played.bytes.size(), packet.data.size());
                std::copy_n(played.bytes.begin(), length, packet.data.begin());
                packet.length = static_cast<std::uint16_t>(length);
                packet.span = played.span;
                packet.counter = MonotonicNanoseconds();
                parameters.callback(0, &packet, parameters.context);
                std::this_thread::sleep_for(interval);
            }
        });
    const std::lock_guard lock(lock_);
    players_[parameters.board] = std::move(player);
    return true;
}

// Returns once the player has ended: the jthread destructor requests the stop and joins. It must
// not be called from the packet callback, where the player would join itself.
void CSimulatedBoards::StopCapture(std::int32_t board) {
    std::jthread player;
    {
        const std::lock_guard lock(lock_);
        const auto found = players_.find(board);
        if (found == players_.end()) {
            return;
        }
        player = std::move(found->second);
        players_.erase(found);
    }
    // Joining outside the lock: the player may be inside the callback, which must be able to finish.
}

}  // namespace tamsor::spantap
