// tamsor-probe drives the real engine without windows, for benchmarks and cross-checks.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "bench/probe/probe_commands.h"
#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

constexpr int kUsageError = 2;
constexpr const char* kUsage =
    "usage: tamsor-probe COMMAND FILE [NUMBER] [--in-memory N] [--filter FILE] [--limit N] [--out FOLDER]\n"
    "                    [--decode-threads N]   (0: the processing worker decodes alone)\n"
    "  load     stored frames, seconds, peak MiB, decode threads\n"
    "  read     the same for only reading the file and copying each frame to the heap\n"
    "  frames   a line for each stored layer\n"
    "  decode   the decode text of frame NUMBER, or of all\n"
    "  calls    kind, identifier, calling, called, signalling messages, RTP packets\n"
    "  streams  source, port, destination, port, SSRC, received, lost, maximum jitter, R, MOS\n"
    "  voice    file, SSRC, codec, received, refused by the decoder, samples, whether written, for\n"
    "           every call or the call of frame NUMBER\n"
    "           (the voice of each stream goes to FOLDER as 16-bit PCM at 8000 Hz)\n";

struct Command {
    std::string_view name;
    bool (*run)(const ProbeRequest&);
};

// Runs without the engine.
constexpr std::string_view kReadCommand = "read";

constexpr Command kCommands[] = {
    {"load", PrintLoad},   {"frames", PrintFrames},   {"decode", PrintDecode},
    {"calls", PrintCalls}, {"streams", PrintStreams}, {"voice", PrintVoice},
};

struct Arguments {
    const Command* command = nullptr;
    std::filesystem::path file;
    std::filesystem::path filter;
    std::filesystem::path out = ".";
    std::optional<std::uint32_t> number;
    std::optional<std::uint32_t> inMemory;
    std::optional<std::uint32_t> limit;
    std::optional<std::uint32_t> decodeThreads;
    bool readOnly = false;
};

std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    return error == std::errc() && end == text.end() ? std::optional(number) : std::nullopt;
}

std::optional<Arguments> ParseArguments(const std::vector<std::string_view>& words) {
    if (words.size() < 2) {
        return std::nullopt;
    }
    Arguments arguments;
    arguments.command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const Command& command) { return command.name == words[0]; });
    arguments.file = words[1];
    arguments.readOnly = words[0] == kReadCommand;
    bool valid = arguments.command != std::end(kCommands) || arguments.readOnly;
    for (std::size_t i = 2; valid && i < words.size(); ++i) {
        const bool hasValue = i + 1 < words.size();
        if (words[i] == "--in-memory" && hasValue) {
            valid = (arguments.inMemory = ParseNumber(words[++i])).has_value();
        } else if (words[i] == "--decode-threads" && hasValue) {
            valid = (arguments.decodeThreads = ParseNumber(words[++i])).has_value();
        } else if (words[i] == "--limit" && hasValue) {
            valid = (arguments.limit = ParseNumber(words[++i])).has_value();
        } else if (words[i] == "--out" && hasValue) {
            arguments.out = words[++i];
        } else if (words[i] == "--filter" && hasValue) {
            arguments.filter = words[++i];
        } else {
            valid = (arguments.number = ParseNumber(words[i])).has_value();
        }
    }
    return valid ? std::optional(arguments) : std::nullopt;
}

// Filter files of both kinds begin with a filter.
bool ApplyFilter(CFrameDatabase& database, const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    CFrameFilter filter;
    if (!filter.Read(file) || !file) {
        ReportFileError(FileErrorCode::UnableToLoad,
                        DescribeFileError(FileErrorCode::UnableToLoad, path, FindReadRefusal(path)));
        return false;
    }
    database.SetCaptureFilter(filter, true);
    return true;
}

// A native file need not be named like one.
OpenedFiles OpenCapture(const std::filesystem::path& path) {
    const bool native =
        path.extension() == ".tsq" || CNativeCaptureFile().OpenForReading(path) == FileErrorCode::None;
    return native ? OpenNativeFiles({&path, 1}) : OpenImportFiles({&path, 1});
}

bool Probe(const Arguments& arguments, CFrameDatabase& database) {
    constexpr std::uint32_t kDefault = CFrameDatabase::kDefaultLimit;
    database.CreateStore(kDefault, arguments.inMemory.value_or(kDefault), kDefault);
    if (arguments.decodeThreads) {
        database.SetDecodeThreads(*arguments.decodeThreads);
    }
    if (!arguments.filter.empty() && !ApplyFilter(database, arguments.filter)) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    if (database.LoadOpenedFiles(OpenCapture(arguments.file), LoadMode::Append) != FileErrorCode::None) {
        return false;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Figures of a part of the file would pass for those of the whole.
    const CLayerStore& store = database.GetStore();
    if (store.HasLostFrames() || store.GetKeptRange().first != 0) {
        std::cerr << "tamsor-probe: frames beyond the " << arguments.inMemory.value_or(kDefault)
                  << " held in memory were lost, because the frame cache could not take them.\n";
        return false;
    }
    return arguments.command->run(
        {database, elapsed.count(), arguments.number, arguments.limit.value_or(0xFFFFFFFF), arguments.out});
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    using namespace tamsor;
    const std::optional<Arguments> arguments = ParseArguments({argv + 1, argv + argc});
    if (!arguments) {
        std::cerr << kUsage;
        return kUsageError;
    }
    std::ios::sync_with_stdio(false);
    if (arguments->readOnly) {
        return PrintRead(OpenCapture(arguments->file)) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    CProtocolExtensionManager::Instance().CollectProtocols();
    CPortMap::RegisterExtensionPorts();
    CFrameDatabase& database = CFrameDatabase::Instance();
    const bool succeeded = Probe(*arguments, database);
    database.ShutdownForExit();
    return succeeded ? EXIT_SUCCESS : EXIT_FAILURE;
}
