// A network adapter seen through libpcap: the list of adapters, opening one, the thread that reads its
// packets and its BPF filter. Opened and commanded on one thread; OnPacket runs on the capture thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

struct bpf_program;
struct pcap;
struct pcap_pkthdr;

namespace tamsor {

struct AdapterName {
    std::string systemName;
    std::string description;  // often empty
};

class CPcapAdapter {
public:
    static constexpr int kSnapLength = 1546;
    static constexpr int kReadTimeoutMs = 10;
    static constexpr int kKernelBufferBytes = 8 * 1024 * 1024;

    CPcapAdapter();
    CPcapAdapter(const CPcapAdapter&) = delete;
    CPcapAdapter& operator=(const CPcapAdapter&) = delete;
    virtual ~CPcapAdapter();

    // Calls the visitor with every network interface in libpcap's order and gives their number; 0 on
    // failure, with the reason in the error text.
    std::size_t EnumAdapters(const std::function<void(const AdapterName&)>& visitor);
    std::vector<std::string> GetAdapterNames();

    // Only Ethernet adapters are taken: every frame is decoded from its Ethernet header.
    virtual bool Open(const std::string& systemName);
    bool SelectAdapter(std::size_t index);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    bool StartCapture();
    // Waits for the capture thread to end.
    void StopCapture();
    // Asks the capture thread to end without waiting; false when none runs.
    bool RequestStop();
    bool IsCapturing() const { return runningThreads_ > 0; }
    // Packets that passed the filter but found no room in the kernel's buffer, since the adapter was
    // opened; brought up to date while capturing and when the capture thread ends.
    std::uint64_t GetKernelDrops() const { return kernelDrops_.load(std::memory_order_relaxed); }
    // Packets from before the stop that the kernel still held for the capture thread when it was asked
    // to end, and that closing the adapter throws away. Set when StopCapture has waited for the thread.
    std::uint64_t GetUnreadAtStop() const { return unreadAtStop_.load(std::memory_order_relaxed); }

    // The result of pcap_sendpacket.
    int SendPacket(std::span<const std::uint8_t> packet);

    const std::string& GetErrorText() const { return errorText_; }

protected:
    pcap* GetHandle() const { return handle_; }
    void SetErrorText(std::string text) { errorText_ = std::move(text); }

    // On the capture thread.
    virtual void OnPacket(const pcap_pkthdr& header, const std::uint8_t* data);
    virtual void OnThreadEnd() {}
    virtual void OnError(const std::string& text);

private:
    void CaptureThread();
    void ReadKernelDrops();
    // Reads out what the kernel still holds from before the stop, and counts it.
    void CountUnreadPackets();
    void SetStopFlag();
    // Ends a wait of the capture thread.
    void Wake();
    // Until packets come, the capture thread is woken, or it is time to read the kernel's count again.
    // False when the adapter failed.
    bool WaitForPackets();

    bool promiscuous_ = true;
    pcap* handle_ = nullptr;
    std::string errorText_;
    std::atomic<int> runningThreads_ = 0;
    std::atomic<bool> stopFlag_ = false;
    std::atomic<std::uint64_t> kernelDrops_ = 0;
    std::atomic<std::uint64_t> unreadAtStop_ = 0;
    // When the stop was asked for, in microseconds of the wall clock that stamps the packets.
    std::atomic<std::int64_t> stopMicroseconds_ = 0;
    int wake_;  // an eventfd
    std::thread thread_;
};

// An adapter whose packets pass a BPF program first.
class CPcapBpfAdapter : public CPcapAdapter {
public:
    bool Open(const std::string& systemName) override;
    // False without an open adapter or when the text does not compile, with libpcap's reason in the
    // error text. A check installs nothing.
    virtual bool SetFilter(const std::string& bpf, bool checkOnly);

    // The filter files never held a longer text, and libpcap's optimiser spends minutes on a few thousand
    // characters, so a longer one is refused before it is compiled.
    static constexpr std::size_t kMaxBpfLength = 999;
    // False with the reason; a program that was made has to be freed with pcap_freecode.
    static bool Compile(pcap* handle, const std::string& bpf, std::uint32_t netmask, bpf_program& program,
                        std::string& reason);

private:
    std::uint32_t network_ = 0;
    std::uint32_t netmask_ = 0xFFFFFFFF;
};

}  // namespace tamsor
