// Any bytes as an .CEF file: the loader takes a whole file or changes nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "events/event_code_file.h"
#include "image/config_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelvox;
  static const std::string path =
      std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
      "/zelvox-fuzz-" + std::to_string(::getpid()) + ".cef";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  image::ConfigImage image;
  events::CefStaging staging;
  const events::FileResult r = events::loadCef(path, image, staging);
  if (!r.ok() && !(staging == events::CefStaging{}))
    __builtin_trap();  // a refused file changed the staging buffer
  std::remove(path.c_str());
  return 0;
}
