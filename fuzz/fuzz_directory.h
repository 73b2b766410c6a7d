#pragma once

#include <string>

namespace px::fuzz {

// A scratch directory of this fuzzer process, removed at exit. The code under
// test creates its files in the current directory, so each input is run
// inside it (see InScratch) and the fuzzer's own files (crash artifacts)
// still land where it was started.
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

}  // namespace px::fuzz
