/*
 * Checks DosErrorName against a table of numbers and texts, ending with 7, which has no row and so
 * takes the numbered fallback.
 */
#include "platform/dos/dos_error.h"

#include <gtest/gtest.h>

namespace px {
namespace {

TEST(DosErrorName, NamesTheErrorsOfDosAndTheRunTimeAndNumbersAnyOther) {
  struct Case {
    int error;
    const char* want;
  };
  const Case cases[] = {
      {kDosPathNotFound, "path not found"},
      {kDosAccessDenied, "access denied"},
      {kDosShortWrite, "disk write error"},
      {kDosForeignLink, "a symbolic link that is not followed"},
      {7, "DOS error 7"},
  };
  // The number streamed here tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(DosErrorName(c.error), c.want) << c.error;
}

}  // namespace
}  // namespace px
