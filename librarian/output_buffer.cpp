/*
 * Gathers stream output in a fixed array and passes it to a C FILE when room runs out, on Drain or
 * on destruction.
 */
#include "librarian/output_buffer.h"

#include <cstring>

namespace px {

OutputBuffer::OutputBuffer(std::FILE* out) : out_(out), buffer_(kBufferSize) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputBuffer::~OutputBuffer() { Drain(); }

bool OutputBuffer::Drain() {
  auto count = static_cast<size_t>(pptr() - pbase());
  bool ok = count == 0 || std::fwrite(pbase(), 1, count, out_) == count;
  // The put area is emptied even after a failed write, so that text is dropped, not retried.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return std::fflush(out_) == 0 && ok;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

std::streamsize OutputBuffer::xsputn(const char* data, std::streamsize count) {
  auto size = static_cast<size_t>(count);
  if (size == 0) return 0;
  if (size > static_cast<size_t>(epptr() - pptr())) {
    if (!Drain()) return 0;
    // Earlier text has just been drained, so writing a piece of 65536 bytes or more directly keeps
    // the order.
    if (size >= buffer_.size()) return std::fwrite(data, 1, size, out_) == size ? count : 0;
  }
  std::memcpy(pptr(), data, size);
  pbump(static_cast<int>(size));
  return count;
}

}  // namespace px
