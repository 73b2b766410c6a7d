#include "platform/dos/link_rule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/dos/dos_error.h"
#include "platform/dos/private/dos_path.h"

namespace px {

using namespace dos_path;

namespace {

// As many links as the host follows in one name (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// Linux's may_follow_link(): a link in a sticky, world-writable folder is
// followed only by its owner, or when it is the folder owner's.
bool MayFollow(const struct stat& folder, const struct stat& link) {
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & kShared) != kShared || link.st_uid == ::geteuid() ||
         link.st_uid == folder.st_uid;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_uid == b.st_uid;
}

// The folder of dir resolved, and base in it: the place a rename reaches.
std::string Canonical(const std::string& dir, const std::string& base) {
  char* real = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr);
  if (real == nullptr) return dir + base;
  std::string path(real);
  std::free(real);
  return (path.ends_with('/') ? path : path + "/") + base;
}

enum class Step { kFile, kNothing, kLink, kRefused, kChanged };

// One name of the chain, judged and read on the folder's handle, so the link
// that is read is the link that was judged: a link replaced meanwhile is
// judged again.
Step Look(int dir_fd, const std::string& base, std::string* text) {
  struct stat link;
  if (::fstatat(dir_fd, base.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) return Step::kNothing;
  if (!S_ISLNK(link.st_mode)) return Step::kFile;
  struct stat folder;
  if (::fstat(dir_fd, &folder) != 0 || !MayFollow(folder, link)) return Step::kRefused;
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(dir_fd, base.c_str(), buffer, sizeof buffer);
  struct stat again;
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer ||
      ::fstatat(dir_fd, base.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameEntry(link, again)) {
    return Step::kChanged;
  }
  text->assign(buffer, static_cast<size_t>(length));
  return Step::kLink;
}

}  // namespace

std::string ForeignLinkLine(std::string_view name) {
  return std::string(name) + " is " + std::string(kForeignLinkReason) + "; not written.";
}

DosResult WriteTarget(const std::string& path, std::string* target) {
  std::string at = path;
  for (int tries = 0; tries < 2 * kMaxLinks; ++tries) {
    auto [dir, base] = SplitPath(at);
    const int dir_fd = ::open(dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    Step step = Step::kNothing;
    std::string text;
    if (dir_fd >= 0 && !base.empty()) {
      step = Look(dir_fd, base, &text);
      ::close(dir_fd);
    }
    switch (step) {
      case Step::kRefused: return DosResult::Fail(kDosForeignLink, "write", path);
      case Step::kChanged: continue;
      case Step::kNothing: *target = path; return DosResult::Done();
      case Step::kFile:
        *target = at == path ? path : Canonical(dir, base);
        return DosResult::Done();
      case Step::kLink: at = text.starts_with('/') ? text : dir + text; break;
    }
  }
  return DosResult::Fail(kDosPathNotFound, "write", path);
}

}  // namespace px
