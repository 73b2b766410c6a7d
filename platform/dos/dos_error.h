#pragma once

#include <string>

// DOS error numbers as the programs report them, and the run-time I/O errors
// of the old run-time library.
namespace px {

enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  // "Format invalid": a file that does not begin with the library signature,
  // or an ICS file of a size the grid cannot show. The programs report it
  // with a message, never as a run-time error.
  kDosFormatInvalid = 11,
  kDosFileExists = 80,
  // Not DOS numbers: outcomes each program tells with a text of its own and
  // goes on from; they never reach a run-time error stop.
  // A lock asked on something that is not a regular file (a FIFO, a device,
  // a directory), refused before any read could block (file_lock.h).
  kDosNotRegularFile = -1,
  // A symbolic link at a name to be written that the link rule (link_rule.h)
  // does not follow; the programs name the file with ForeignLinkLine.
  kDosForeignLink = -2,
  kDosShortRead = 100,   // "Disk read error": fewer bytes than asked for
  kDosShortWrite = 101,  // "Disk write error": short write or disk full
};

// Maps a host errno value to the nearest DOS error number.
int DosErrorFromErrno(int host_errno);

// What an error number means, in lower case, as DOS and the run-time library
// name it ("path not found", "disk write error"); "DOS error N" for another.
std::string DosErrorName(int error);

}  // namespace px
