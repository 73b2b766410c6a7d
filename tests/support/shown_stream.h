#pragma once

#include <ostream>
#include <sstream>
#include <string>

// An output stream that tells what was written from what was handed on: a
// flush shows everything written so far.
namespace px::testing {

class ShownBuffer : public std::stringbuf {
 public:
  const std::string& shown() const { return shown_; }

 protected:
  int sync() override {
    shown_ = str();
    return 0;
  }

 private:
  std::string shown_;
};

struct ShownStream {
  ShownBuffer buffer;
  std::ostream out{&buffer};
  const std::string& shown() const { return buffer.shown(); }
};

}  // namespace px::testing
