#include "cli/qt_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <system_error>

namespace cli {
namespace {

// The folder of the running executable; the module's place is known relative to it, so a build
// tree and an installed tree both work, and nothing from the environment chooses what is loaded.
std::filesystem::path ExecutableFolder(std::string& error) {
  std::error_code failure;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) {
    error = "cannot find the running program: " + failure.message();
    return {};
  }
  return self.parent_path();
}

}  // namespace

std::unique_ptr<QtServices> LoadQtServices(const char* programName, std::string& error) {
  const std::filesystem::path folder = ExecutableFolder(error);
  if (folder.empty()) {
    return nullptr;
  }
  const std::filesystem::path module =
      (folder / NESTSAMPLER_QT_MODULE_RELATIVE_PATH).lexically_normal();
  // The module stays loaded for the rest of the process: Qt does not support being unloaded.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = "cannot load the picture module " + module.string() + ": " +
            (why != nullptr ? why : "unknown error");
    return nullptr;
  }
  const auto entry = reinterpret_cast<QtServicesEntry>(dlsym(handle, kQtServicesEntryName));
  if (entry == nullptr) {
    error = "the picture module " + module.string() + " has no entry point";
    return nullptr;
  }
  try {
    return std::unique_ptr<QtServices>(entry(programName));
  } catch (const std::exception& e) {
    error = std::string("cannot start the picture module: ") + e.what();
    return nullptr;
  }
}

}  // namespace cli
