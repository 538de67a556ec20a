// The fake extension, known to the extension manager for as long as this object lives.
#pragma once

#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/engine/fake_extension.h"

namespace tamsor::test {

class InstalledExtension : public FakeExtension {
public:
    InstalledExtension() {
        CProtocolExtensionManager::Instance().Unload();
        CProtocolExtensionManager::Instance().AddExtension(*this, "fake");
    }
    ~InstalledExtension() override { CProtocolExtensionManager::Instance().Unload(); }
};

}  // namespace tamsor::test
