/*
 * Checks against real temporary files that text stays in the buffer until it is drained or
 * overflows, and then arrives complete and in order.
 */
#include "librarian/output_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/program.h"

namespace px {
namespace {

std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  int c;
  while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
  return text;
}

TEST(OutputBuffer, HoldsLinesUntilDrainedThenKeepsTheirOrder) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    OutputBuffer buffer(file);
    std::ostream out(&buffer);
    Console console(out);
    console.Line("first");
    EXPECT_EQ(Contents(file), "") << "a line end does not write";
    // Contents moved the file position, so it is set back to the end before more is written.
    std::fseek(file, 0, SEEK_END);
    expected = "first\r\n";
    // Enough lines, and one line longer than the buffer, to overflow it.
    for (int i = 0; i < 5000; ++i) {
      std::string line = "line " + std::to_string(i);
      console.Line(line);
      expected += line + "\r\n";
    }
    // The 5000 lines take 53890 bytes with their line ends and still fit in 65536; this string is
    // what forces text out.
    std::string long_line(OutputBuffer::kBufferSize + 10, 'x');
    console.Text(long_line);
    console.Return();
    expected += long_line + "\r";
    EXPECT_TRUE(buffer.Drain());
  }
  EXPECT_EQ(Contents(file), expected);
  std::fclose(file);
}

TEST(OutputBuffer, DrainsWhenDestroyed) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    OutputBuffer buffer(file);
    std::ostream out(&buffer);
    Console(out).Line("Runtime error 5 at open ICONS.LIB.");
  }
  // Read only after the inner block, whose end destroys the buffer and so writes the line.
  EXPECT_EQ(Contents(file), "Runtime error 5 at open ICONS.LIB.\r\n");
  std::fclose(file);
}

}  // namespace
}  // namespace px
