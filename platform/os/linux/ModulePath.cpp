// The loader's record of the object that holds this function names the module.
#include "platform/os/ModulePath.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>

std::string moduleFileName() {
    Dl_info info{};
    link_map* object = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&moduleFileName), &info,
                reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) == 0 ||
        object == nullptr) {
        return {};
    }
    std::error_code error;
    // The loader knows the main program only by its argv[0], which may be a bare name.
    if (object->l_name == nullptr || object->l_name[0] == '\0') {
        const std::filesystem::path executable =
            std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string() : executable.string();
    }
    // A module loaded by a relative name is taken relative to the current folder.
    const std::filesystem::path module = std::filesystem::absolute(object->l_name, error);
    return error ? std::string() : module.lexically_normal().string();
}
