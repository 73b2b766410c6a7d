/*
 * Turns DosError numbers into lower-case text by a linear search of a table, and host errno values
 * into those numbers by a switch. Both functions answer for every input: a number without a row is
 * spelled out in digits, and an errno without a case becomes kDosAccessDenied.
 */
#include "platform/dos/dos_error.h"

#include <cerrno>
#include <string_view>

namespace px {
namespace {

struct ErrorName {
  int error;
  std::string_view name;
};

// kDosOk has no row, so DosErrorName(0) gives "DOS error 0"; callers test for success first.
constexpr ErrorName kErrorNames[] = {
    {kDosFileNotFound, "file not found"},
    {kDosPathNotFound, "path not found"},
    {kDosTooManyOpenFiles, "too many open files"},
    {kDosAccessDenied, "access denied"},
    {kDosFormatInvalid, "invalid format"},
    {kDosFileExists, "file exists"},
    {kDosNotRegularFile, "not a regular file"},
    {kDosForeignLink, "a symbolic link that is not followed"},
    {kDosShortRead, "disk read error"},
    {kDosShortWrite, "disk write error"},
};

}  // namespace

std::string DosErrorName(int error) {
  for (const ErrorName& entry : kErrorNames) {
    if (entry.error == error) return std::string(entry.name);
  }
  return "DOS error " + std::to_string(error);
}

int DosErrorFromErrno(int host_errno) {
  switch (host_errno) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDosShortWrite;
    case EIO: return kDosShortRead;
    default:
      // EACCES, EPERM, EISDIR, EROFS, EBUSY, EEXIST, ETXTBSY ...
      return kDosAccessDenied;
  }
}

}  // namespace px
