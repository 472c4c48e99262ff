// The bundle's module loaded as a VST3 host loads it: the binary opened with the dynamic loader,
// its entry call made, its factory taken; on the way out the factory released, the exit call
// made and the binary closed.
#pragma once

#include <memory>
#include <string>

#include "formats/vst3/interfaces/PluginFactory.h"
#include "tests/formats/vst3/ComPtr.h"

class Vst3Module {
public:
    // Null with a reason when the binary does not load, lacks an entry point, or its entry call
    // or factory fails.
    static std::unique_ptr<Vst3Module> load(const std::string& path, std::string& error);
    ~Vst3Module();

    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    vst3::IPluginFactory& factory() { return *pluginFactory; }
    void* symbol(const char* name) const;
    // An instance of class cid as interface I; empty when the factory makes none.
    template <class I>
    ComPtr<I> create(const vst3::Uid& cid) {
        void* made = nullptr;
        if (pluginFactory->createInstance(cid.bytes, I::iid.bytes, &made) != vst3::kResultOk)
            return {};
        return ComPtr<I>(static_cast<I*>(made));
    }

private:
    explicit Vst3Module(void* library) : handle(library) {}

    void* handle;
    bool entered = false;
    ComPtr<vst3::IPluginFactory> pluginFactory;
};

// The module of the bundle this build made, or the one at path.
std::unique_ptr<Vst3Module> loadBuiltModule(const std::string& path = {});
