#pragma once

#include <cstdio>
#include <streambuf>
#include <vector>

namespace px {

// Standard output gathered in one buffer and handed on in large writes: the
// console flushes after every line, which for a listing of thousands of
// members would cost a write per line. Drain hands everything on; the
// destructor drains too.
class OutputBuffer : public std::streambuf {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  explicit OutputBuffer(std::FILE* out);
  ~OutputBuffer() override;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Writes what is buffered and flushes the stream; false when it failed.
  bool Drain();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override { return 0; }  // a line end is no reason to write

 private:
  std::FILE* out_;
  std::vector<char> buffer_;
};

}  // namespace px
