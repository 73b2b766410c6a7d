#pragma once

#include <string>
#include <vector>

namespace px::fuzz {

// A scratch directory of this fuzzer process, removed when the process ends,
// however it ends: at exit, and by a watcher process after a crash, a
// sanitizer's report or a timeout, which end it without exit handlers. The
// code under test creates its files in the current directory, so each input
// is run inside it (see InScratch).
const std::string& ScratchDirectory();

// Makes the scratch directory current for one input and back afterwards.
class InScratch {
 public:
  InScratch();
  ~InScratch();
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;

 private:
  int previous_fd_;
};

// Writes bytes to name (in the current directory), replacing it.
void WriteFuzzFile(const std::string& name, const unsigned char* data, size_t size);

// The fuzzer's arguments with its artifact paths made absolute against
// start_directory, where a relative one was meant: an input that stops the
// fuzzer is written while the scratch directory is current. Without
// -artifact_prefix, one naming start_directory is added. Arguments after
// -ignore_remaining_args=1 belong to the target and are left alone.
std::vector<std::string> ArtifactsAt(const std::vector<std::string>& args,
                                     const std::string& start_directory);

}  // namespace px::fuzz
