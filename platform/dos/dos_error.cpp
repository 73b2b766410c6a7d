#include "platform/dos/dos_error.h"

#include <cerrno>

namespace px {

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
