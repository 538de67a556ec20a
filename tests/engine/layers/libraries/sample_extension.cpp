// Built several times, with the name and interface version that each build defines.
#include "tests/support/engine/fake_extension.h"

extern "C" std::int32_t GetProtocolExtensionVersion() {
    return SAMPLE_VERSION;
}

#ifdef SAMPLE_NAME
extern "C" tamsor::CProtocolExtension* GetDllInterface() {
    // A host must not call into an interface that it does not know.
    if (SAMPLE_VERSION != tamsor::kProtocolExtensionVersion) {
        std::abort();
    }
    static tamsor::test::FakeExtension extension(SAMPLE_NAME);
    return &extension;
}
#endif
