#include "fuzz/fuzz_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace px::fuzz {

const std::string& ScratchDirectory() {
  // Never destroyed, so the exit handler that removes it can still name it.
  static const std::string* directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pxfuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDirectory(), ignored);
    });
    return made;
  }();
  return *directory;
}

InScratch::InScratch() : previous_fd_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous_fd_ < 0 || chdir(ScratchDirectory().c_str()) != 0) std::abort();
}

InScratch::~InScratch() {
  // Leave nothing from this input for the next one.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::error_code ignored;
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(entry.path(), ignored);
  }
  if (fchdir(previous_fd_) != 0) std::abort();
  close(previous_fd_);
}

void WriteFuzzFile(const std::string& name, const unsigned char* data, size_t size) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace px::fuzz
