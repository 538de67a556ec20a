// What an import/export plug-in implements. A plug-in is a shared library in "ExtensionDlls" beside the
// program that exports GetFactory. Header only, so that a plug-in links nothing.
#pragma once

#include <cstddef>
#include <span>

#include "engine/capture/files/import_object.h"

namespace tamsor {

// A text that fills its field needs no terminator.
struct FileFormat {
    static constexpr std::size_t kTextSize = 256;

    char name[kTextSize];
    // "*.abc|*.def"
    char extensions[kTextSize];
};

// The factory and its formats live as long as the library. Called on the interface thread.
class CImportExportFactory {
public:
    virtual ~CImportExportFactory() = default;

    virtual std::span<const FileFormat> GetImportFormats() = 0;
    virtual std::span<const FileFormat> GetExportFormats() = 0;
    // The format may be another plug-in's, or null; the answer is then null. The caller owns the object.
    virtual CImportObject* CreateImportObject(const FileFormat* format) = 0;
};

}  // namespace tamsor

extern "C" tamsor::CImportExportFactory* GetFactory();
