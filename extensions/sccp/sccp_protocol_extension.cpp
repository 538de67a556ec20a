#include "extensions/sccp/sccp_protocol_extension.h"

namespace tamsor::sccp {
namespace {

std::filesystem::path DictionaryPath() {
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return program.parent_path() / "ProtocolExtensionDlls" / "SCCP-dictionary.xml";
}

}  // namespace

CSccpProtocolExtension& CSccpProtocolExtension::Instance() {
    // Never destroyed: frames held by the host's statics hand their messages back while the process exits.
    static auto* const instance = new CSccpProtocolExtension;
    return *instance;
}

CSccpProtocolExtension::CSccpProtocolExtension() : protocols_{&protocol_} {
    protocol_.LoadDictionary(DictionaryPath());
}

void CSccpProtocolExtension::SetApplicationParameters(const ApplicationParameters* parameters) {
    if (parameters) {
        protocol_.SetHostAttributes(*parameters);
    }
}

}  // namespace tamsor::sccp
