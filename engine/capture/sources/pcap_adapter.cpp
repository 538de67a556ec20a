#include "engine/capture/sources/pcap_adapter.h"

#include <linux/if_packet.h>
#include <net/if.h>
#include <pcap/pcap.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace tamsor {
namespace {

constexpr char kInvalidDevice[] = "Invalid device ID supplied";
// How often the count of packets the kernel could not keep is brought up to date while capturing.
constexpr std::chrono::milliseconds kDropReadingInterval{250};
constexpr std::uint32_t kPacketsBetweenClockReadings = 256;
// The longest a stop spends reading out what the kernel still holds.
constexpr std::chrono::milliseconds kLongestReadOut{200};

std::int64_t WallClockMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Owns the list that pcap_findalldevs makes.
class DeviceList {
public:
    explicit DeviceList(std::string& errorText) {
        char error[PCAP_ERRBUF_SIZE] = {};
        if (pcap_findalldevs(&first_, error) != 0) {
            errorText = error;
            first_ = nullptr;
        }
    }
    ~DeviceList() {
        if (first_) {
            pcap_freealldevs(first_);
        }
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    const pcap_if_t* First() const { return first_; }

private:
    pcap_if_t* first_ = nullptr;
};

bool IsLoopback(const std::string& systemName) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0) {
        return false;
    }
    ifreq request{};
    systemName.copy(request.ifr_name, sizeof request.ifr_name - 1);
    const bool loopback =
        ::ioctl(socket, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_LOOPBACK) != 0;
    ::close(socket);
    return loopback;
}

}  // namespace

CPcapAdapter::CPcapAdapter() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CPcapAdapter::~CPcapAdapter() {
    Close();
    if (wake_ >= 0) {
        ::close(wake_);
    }
}

std::size_t CPcapAdapter::EnumAdapters(const std::function<void(const AdapterName&)>& visitor) {
    const DeviceList devices(errorText_);
    std::size_t count = 0;
    for (const pcap_if_t* device = devices.First(); device; device = device->next) {
        // Only the kernel's network interfaces: libpcap's pseudo-devices ("any", netfilter, D-Bus,
        // Bluetooth monitors) deliver no Ethernet frames.
        if (::if_nametoindex(device->name) != 0) {
            visitor({device->name, device->description ? device->description : ""});
            ++count;
        }
    }
    return count;
}

std::vector<std::string> CPcapAdapter::GetAdapterNames() {
    std::vector<std::string> names;
    EnumAdapters([&](const AdapterName& adapter) { names.push_back(adapter.systemName); });
    return names;
}

bool CPcapAdapter::Open(const std::string& systemName) {
    Close();
    kernelDrops_ = 0;
    unreadAtStop_ = 0;
    char error[PCAP_ERRBUF_SIZE] = {};
    handle_ = pcap_create(systemName.c_str(), error);
    if (!handle_) {
        errorText_ = error;
        return false;
    }
    // Without immediate mode the kernel packs packets into blocks and hands a block on when it is full or
    // the time-out has passed: one wake-up for many packets, and many more packets in the same buffer.
    // That is what keeps up at line rate; a packet is late by at most the time-out, well inside the time
    // it waits in the queue anyway.
    pcap_set_snaplen(handle_, kSnapLength);
    pcap_set_promisc(handle_, promiscuous_ ? 1 : 0);
    pcap_set_timeout(handle_, kReadTimeoutMs);
    pcap_set_buffer_size(handle_, kKernelBufferBytes);
    pcap_set_immediate_mode(handle_, 0);
    const int activated = pcap_activate(handle_);
    if (activated < 0) {
        errorText_ = pcap_geterr(handle_);
        if (errorText_.empty()) {
            errorText_ = pcap_statustostr(activated);
        }
        if (activated == PCAP_ERROR_PERM_DENIED) {
            errorText_ += " (capturing needs the CAP_NET_RAW and CAP_NET_ADMIN capabilities)";
        }
        Close();
        return false;
    }
    // The capture thread waits for packets itself: libpcap's own wait on this kind of buffer ends only
    // when packets come, and on a quiet line the count of those the kernel could not keep would then
    // stay as it was when the last packet came, short of every drop since.
    if (pcap_setnonblock(handle_, 1, error) != 0) {
        errorText_ = error;
        Close();
        return false;
    }
    if (pcap_datalink(handle_) != DLT_EN10MB) {
        errorText_ = "'" + systemName + "' is not an Ethernet adapter";
        Close();
        return false;
    }
    // The kernel puts every loopback packet into the buffer twice, going out and coming in, and counts
    // both when it has no room; libpcap throws the outgoing one away only after it took the room. Kept
    // out of the buffer, it neither halves the buffer nor doubles the count of packets lost. (A kernel
    // older than 4.20 refuses the option, and its count of lost loopback packets stays double.)
    if (IsLoopback(systemName)) {
        const int ignore = 1;
        ::setsockopt(pcap_fileno(handle_), SOL_PACKET, PACKET_IGNORE_OUTGOING, &ignore, sizeof ignore);
    }
    return true;
}

bool CPcapAdapter::SelectAdapter(std::size_t index) {
    const std::vector<std::string> names = GetAdapterNames();
    if (index >= names.size()) {
        errorText_ = kInvalidDevice;
        return false;
    }
    return Open(names[index]) && IsOpen();
}

void CPcapAdapter::Close() {
    StopCapture();
    if (handle_) {
        pcap_close(handle_);
        handle_ = nullptr;
    }
}

bool CPcapAdapter::StartCapture() {
    StopCapture();
    if (!handle_) {
        return false;
    }
    ++runningThreads_;
    stopFlag_ = false;
    thread_ = std::thread([this] { CaptureThread(); });
    return true;
}

void CPcapAdapter::SetStopFlag() {
    stopMicroseconds_ = WallClockMicroseconds();
    stopFlag_ = true;
}

void CPcapAdapter::StopCapture() {
    SetStopFlag();
    if (thread_.joinable()) {
        Wake();
        thread_.join();
        ReadKernelDrops();
    }
}

// libpcap keeps the sum: the kernel's counters start again at each reading.
void CPcapAdapter::ReadKernelDrops() {
    pcap_stat statistics{};
    if (handle_ && pcap_stats(handle_, &statistics) == 0) {
        kernelDrops_.store(statistics.ps_drop, std::memory_order_relaxed);
    }
}

bool CPcapAdapter::RequestStop() {
    if (runningThreads_ == 0) {
        return false;
    }
    SetStopFlag();
    Wake();
    return true;
}

void CPcapAdapter::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

bool CPcapAdapter::WaitForPackets() {
    pollfd waits[] = {{pcap_get_selectable_fd(handle_), POLLIN, 0}, {wake_, POLLIN, 0}};
    const int timeout = static_cast<int>(kDropReadingInterval.count());
    if (::poll(waits, std::size(waits), timeout) <= 0) {
        return true;  // the time to read the count again, or a signal
    }
    if ((waits[1].revents & POLLIN) != 0) {
        std::uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t read = ::read(wake_, &wakes, sizeof wakes);
    }
    const short trouble = waits[0].revents & (POLLERR | POLLHUP | POLLNVAL);
    if (trouble == 0) {
        return true;
    }
    // An error the socket reports once, such as the adapter going down, ends the capture; a POLLERR
    // without one does not.
    int error = 0;
    socklen_t length = sizeof error;
    return trouble == POLLERR && ::getsockopt(waits[0].fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
           error == 0;
}

int CPcapAdapter::SendPacket(std::span<const std::uint8_t> packet) {
    if (!handle_) {
        return PCAP_ERROR_NOT_ACTIVATED;
    }
    return pcap_sendpacket(handle_, packet.data(), static_cast<int>(packet.size()));
}

void CPcapAdapter::OnPacket(const pcap_pkthdr& /*header*/, const std::uint8_t* /*data*/) {}

void CPcapAdapter::OnError(const std::string& /*text*/) {}

void CPcapAdapter::CaptureThread() {
    auto nextReading = std::chrono::steady_clock::now();
    std::uint32_t sinceClock = 0;
    while (!stopFlag_) {
        pcap_pkthdr* header = nullptr;
        const std::uint8_t* data = nullptr;
        const int result = pcap_next_ex(handle_, &header, &data);
        // The clock is looked at every few hundred packets, or when the line is quiet.
        if (++sinceClock >= kPacketsBetweenClockReadings || result != 1) {
            sinceClock = 0;
            if (const auto now = std::chrono::steady_clock::now(); now >= nextReading) {
                nextReading = now + kDropReadingInterval;
                ReadKernelDrops();
            }
        }
        if (result == 1) {
            OnPacket(*header, data);
        } else if (result == 0) {
            if (!WaitForPackets()) {
                OnError("Error occured while sniffing");
                break;
            }
        } else if (result == PCAP_ERROR_BREAK) {
            // Nothing here breaks libpcap's loop any more, so this is the end of what it reads.
            OnError("EOF reached");
            break;
        } else if (result < 0) {
            OnError("Error occured while sniffing");
            break;
        }
    }
    if (stopFlag_) {
        CountUnreadPackets();
    }
    --runningThreads_;
    OnThreadEnd();
}

// libpcap hands packets on in blocks, which the kernel closes when they are full or the read time-out has
// passed; the last packets from before the stop may take that long to come. The first packet stamped
// after the stop ends the reading out: it and the ones behind it were never part of the capture.
void CPcapAdapter::CountUnreadPackets() {
    const std::int64_t stop = stopMicroseconds_.load();
    const auto deadline = std::chrono::steady_clock::now() + kLongestReadOut;
    std::uint64_t unread = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pcap_pkthdr* header = nullptr;
        const std::uint8_t* data = nullptr;
        const int result = pcap_next_ex(handle_, &header, &data);
        if (result == 1) {
            if (std::int64_t{header->ts.tv_sec} * 1'000'000 + header->ts.tv_usec >= stop) {
                break;
            }
            ++unread;
            continue;
        }
        pollfd wait{pcap_get_selectable_fd(handle_), POLLIN, 0};
        if (result != 0 || ::poll(&wait, 1, 2 * kReadTimeoutMs) <= 0 || (wait.revents & POLLIN) == 0) {
            break;
        }
    }
    unreadAtStop_.store(unread, std::memory_order_relaxed);
}

bool CPcapBpfAdapter::Open(const std::string& systemName) {
    if (!CPcapAdapter::Open(systemName)) {
        return false;
    }
    char error[PCAP_ERRBUF_SIZE] = {};
    bpf_u_int32 network = 0;
    bpf_u_int32 netmask = 0;
    if (pcap_lookupnet(systemName.c_str(), &network, &netmask, error) == 0) {
        network_ = network;
        netmask_ = netmask;
    }
    return true;
}

bool CPcapBpfAdapter::SetFilter(const std::string& bpf, bool checkOnly) {
    if (!GetHandle()) {
        return false;
    }
    bpf_program program{};
    if (std::string reason; !Compile(GetHandle(), bpf, netmask_, program, reason)) {
        SetErrorText(reason);
        return false;
    }
    const bool installed = checkOnly || pcap_setfilter(GetHandle(), &program) == 0;
    if (!installed) {
        SetErrorText(pcap_geterr(GetHandle()));
    }
    pcap_freecode(&program);
    return installed;
}

bool CPcapBpfAdapter::Compile(pcap* handle, const std::string& bpf, std::uint32_t netmask,
                              bpf_program& program, std::string& reason) {
    if (bpf.size() > kMaxBpfLength) {
        reason = "The filter is longer than " + std::to_string(kMaxBpfLength) + " characters";
        return false;
    }
    if (pcap_compile(handle, &program, bpf.c_str(), 1, netmask) != 0) {
        reason = pcap_geterr(handle);
        return false;
    }
    return true;
}

}  // namespace tamsor
