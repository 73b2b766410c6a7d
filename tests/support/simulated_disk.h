#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/host_files.h"

// A disk for power-cut tests, in place of the host's file calls over the real
// files of a few folders. It remembers what a power cut may lose, and before
// every call (and at the end, CutNow) takes a cut: what the disk could come
// back as had the power gone then. A state of a cut is laid out in fresh
// folders with LayOut.
//
// The model, stricter than ext4 with data=ordered:
// - Data: a file's bytes since its last fsync or fdatasync may be lost, a page
//   at a time; a file never flushed may come back empty. A lost page past the
//   flushed length that a kept page follows reads as zeros.
// - Names: every create, rename, link and remove in a folder since that
//   folder's last fsync may be undone, newest first across all folders; none
//   is made durable by a file's fsync, by a rename over another name, or by
//   anything but the folder's own fsync (or a syncfs).
// - What was flushed stays.
// Names are seen by comparing the folders' entries before each call, so the
// calls made past the layer (renameat2, mkdir) are seen too, grouped with
// whatever else changed since the call before.
namespace px::testing {

class SimulatedDisk : public HostFiles {
 public:
  using Bytes = std::vector<uint8_t>;
  static constexpr size_t kPage = 4096;

  // One way the data came back: every unflushed page lost, none, one file's
  // alone lost or alone kept (the other files' the other way), one page of
  // one file alone kept or alone lost (the others of that file the other
  // way), or of one file the unflushed pages a mask names kept.
  struct DataLoss {
    enum Kind {
      kNone,
      kAll,
      kFileLost,
      kFileKept,
      kOnlyPageKept,
      kOnlyPageLost,
      kPagesKept
    } kind = kNone;
    int file = -1;
    size_t page = 0;
    uint32_t mask = 0;  // kPagesKept: bit i keeps the file's ith unflushed page
  };
  // Files with at most this many unflushed pages have every subset of them
  // tried when States is asked for every subset.
  static constexpr size_t kMostPagesForSubsets = 12;
  struct State {
    size_t undone = 0;  // name changes undone, newest first
    DataLoss loss;
    std::string Describe() const {
      static const char* const kinds[] = {"no data lost",
                                          "all unflushed data lost",
                                          "one file's unflushed data alone lost",
                                          "one file's unflushed data alone kept",
                                          "one unflushed page kept",
                                          "one unflushed page lost",
                                          "unflushed pages kept by mask"};
      std::string text = std::to_string(undone) + " name change(s) undone, " + kinds[loss.kind];
      if (loss.kind == DataLoss::kOnlyPageKept || loss.kind == DataLoss::kOnlyPageLost) {
        text += " (page " + std::to_string(loss.page) + ")";
      }
      if (loss.kind == DataLoss::kPagesKept) text += " " + std::to_string(loss.mask);
      return text;
    }
  };
  struct NameChange {
    size_t folder;
    std::string name;
    std::optional<int> before, after;  // the file a name stood for
  };
  struct Cut {
    int call = 0;                                    // 1 for the first call, calls + 1 for the end
    std::string what;                                // the call about to be made
    std::vector<std::map<std::string, int>> names;   // each folder's entries now
    std::vector<std::vector<NameChange>> unflushed;  // groups, oldest first
    std::map<int, std::pair<Bytes, Bytes>> data;     // file: (now, as flushed)
    bool same_as_before = false;                     // nothing changed since the cut before
    // With every_subset, each subset of a file's unflushed pages too (files
    // of at most kMostPagesForSubsets such pages), and with every name undo.
    std::vector<State> States(bool every_subset = false) const;
    // The files of a state, folder by folder.
    std::vector<std::map<std::string, Bytes>> Contents(const State& state) const;
  };

  // The files now in folders are taken as flushed, and so are the folders.
  explicit SimulatedDisk(std::vector<std::string> folders) : folders_(std::move(folders)) {
    for (const std::string& folder : folders_) {
      struct stat st {};
      ::stat(folder.c_str(), &st);
      folder_ids_.emplace_back(st.st_dev, st.st_ino);
    }
    names_.resize(folders_.size());
    Scan();
    unflushed_.clear();
    for (File& file : files_) file.flushed = Now(file);
  }
  ~SimulatedDisk() override {
    for (File& file : files_) ::close(file.fd);
  }
  SimulatedDisk(const SimulatedDisk&) = delete;
  SimulatedDisk& operator=(const SimulatedDisk&) = delete;

  const std::vector<Cut>& cuts() const { return cuts_; }
  int calls() const { return calls_; }
  // The cut after the last call: what a command that has ended leaves.
  void CutNow(const std::string& what) {
    std::lock_guard lock(mutex_);
    TakeCut(what);
  }

  // Writes each folder's files of a state into the matching folder of
  // destinations (made, empty). This process's id in a name is made one no
  // process has, so the state's temporary files are those of a dead run.
  static void LayOut(const std::vector<std::map<std::string, Bytes>>& contents,
                     const std::vector<std::string>& destinations) {
    const std::string pid = std::to_string(::getpid());
    for (size_t i = 0; i < contents.size(); ++i) {
      std::filesystem::remove_all(destinations[i]);
      std::filesystem::create_directories(destinations[i]);
      for (const auto& [name, bytes] : contents[i]) {
        std::string shown = name;
        for (size_t at = shown.find(pid); at != std::string::npos; at = shown.find(pid, at + 1)) {
          shown.replace(at, pid.size(), "99999999");
        }
        std::ofstream out(destinations[i] + "/" + shown, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
      }
    }
  }

  int Open(const char* path, int flags, mode_t mode) override {
    std::lock_guard lock(mutex_);
    TakeCut(std::string("open ") + path);
    return HostFiles::Open(path, flags, mode);
  }
  ssize_t Read(int fd, void* data, size_t count) override {
    std::lock_guard lock(mutex_);
    TakeCut("read");
    return HostFiles::Read(fd, data, count);
  }
  ssize_t Write(int fd, const void* data, size_t count) override {
    std::lock_guard lock(mutex_);
    TakeCut("write " + NameOf(fd));
    return HostFiles::Write(fd, data, count);
  }
  ssize_t Pread(int fd, void* data, size_t count, off_t offset) override {
    std::lock_guard lock(mutex_);
    TakeCut("read");
    return HostFiles::Pread(fd, data, count, offset);
  }
  ssize_t Pwrite(int fd, const void* data, size_t count, off_t offset) override {
    std::lock_guard lock(mutex_);
    TakeCut("write " + NameOf(fd));
    return HostFiles::Pwrite(fd, data, count, offset);
  }
  ssize_t CopyFileRange(int from_fd, off_t* from_offset, int to_fd, off_t* to_offset, size_t count,
                        unsigned flags) override {
    std::lock_guard lock(mutex_);
    TakeCut("copy to " + NameOf(to_fd));
    return HostFiles::CopyFileRange(from_fd, from_offset, to_fd, to_offset, count, flags);
  }
  int Close(int fd) override {
    std::lock_guard lock(mutex_);
    TakeCut("close " + NameOf(fd));
    return HostFiles::Close(fd);
  }
  int Fsync(int fd) override {
    std::lock_guard lock(mutex_);
    TakeCut("fsync " + NameOf(fd));
    const int result = HostFiles::Fsync(fd);
    if (result == 0) Flushed(fd);
    return result;
  }
  int Fdatasync(int fd) override {
    std::lock_guard lock(mutex_);
    TakeCut("fdatasync " + NameOf(fd));
    const int result = HostFiles::Fdatasync(fd);
    if (result == 0) Flushed(fd);
    return result;
  }
  int Syncfs(int fd) override {
    std::lock_guard lock(mutex_);
    TakeCut("syncfs");
    const int result = HostFiles::Syncfs(fd);
    if (result == 0) {
      unflushed_.clear();
      for (File& file : files_) file.flushed = Now(file);
    }
    return result;
  }
  int Ftruncate(int fd, off_t length) override {
    std::lock_guard lock(mutex_);
    TakeCut("ftruncate " + NameOf(fd));
    return HostFiles::Ftruncate(fd, length);
  }
  int Fchmod(int fd, mode_t mode) override {
    std::lock_guard lock(mutex_);
    TakeCut("fchmod " + NameOf(fd));
    return HostFiles::Fchmod(fd, mode);
  }
  int Fchown(int fd, uid_t owner, gid_t group) override {
    std::lock_guard lock(mutex_);
    TakeCut("fchown " + NameOf(fd));
    return HostFiles::Fchown(fd, owner, group);
  }
  int Rename(const char* from, const char* to) override {
    std::lock_guard lock(mutex_);
    TakeCut(std::string("rename ") + from + " " + to);
    return HostFiles::Rename(from, to);
  }
  int Link(const char* from, const char* to) override {
    std::lock_guard lock(mutex_);
    TakeCut(std::string("link ") + from + " " + to);
    return HostFiles::Link(from, to);
  }
  int Unlink(const char* path) override {
    std::lock_guard lock(mutex_);
    TakeCut(std::string("unlink ") + path);
    return HostFiles::Unlink(path);
  }

 private:
  struct File {
    dev_t dev;
    ino_t ino;
    int fd;         // held open, so the file's bytes stay readable and its number unused
    Bytes flushed;  // empty for a file never flushed
  };

  static Bytes ReadAll(int fd) {
    Bytes bytes;
    uint8_t buffer[8192];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
      if (n <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
      at += n;
    }
    return bytes;
  }
  static Bytes Now(const File& file) { return ReadAll(file.fd); }

  // The known file of an open or named file, registered when new.
  std::optional<int> FileOf(const struct stat& st, const std::string& path) {
    for (size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].dev == st.st_dev && files_[i].ino == st.st_ino) return static_cast<int>(i);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    files_.push_back({st.st_dev, st.st_ino, fd, {}});
    return static_cast<int>(files_.size() - 1);
  }

  static std::string NameOf(int fd) {
    char link[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
    if (n <= 0) return "fd " + std::to_string(fd);
    const std::string path(link, static_cast<size_t>(n));
    return path.substr(path.find_last_of('/') + 1);
  }

  void Flushed(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
      for (size_t folder = 0; folder < folders_.size(); ++folder) {
        if (folder_ids_[folder] != std::make_pair(st.st_dev, st.st_ino)) continue;
        // Its name changes are durable; the others' stay in order.
        for (auto& group : unflushed_) {
          std::erase_if(group, [&](const NameChange& c) { return c.folder == folder; });
        }
        std::erase_if(unflushed_, [](const auto& group) { return group.empty(); });
      }
      return;
    }
    if (auto file = FileOf(st, "/proc/self/fd/" + std::to_string(fd))) {
      files_[*file].flushed = Now(files_[*file]);
    }
  }

  // Compares each folder's entries with those seen last; a difference is one
  // more group of unflushed name changes.
  void Scan() {
    std::vector<NameChange> group;
    for (size_t folder = 0; folder < folders_.size(); ++folder) {
      std::map<std::string, int> now;
      if (DIR* dir = ::opendir(folders_[folder].c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
          const std::string path = folders_[folder] + "/" + entry->d_name;
          struct stat st {};
          if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
          if (auto file = FileOf(st, path)) now[entry->d_name] = *file;
        }
        ::closedir(dir);
      }
      std::map<std::string, int>& before = names_[folder];
      for (const auto& [name, file] : before) {
        auto it = now.find(name);
        if (it == now.end())
          group.push_back({folder, name, file, std::nullopt});
        else if (it->second != file)
          group.push_back({folder, name, file, it->second});
      }
      for (const auto& [name, file] : now) {
        if (!before.contains(name)) group.push_back({folder, name, std::nullopt, file});
      }
      before = std::move(now);
    }
    if (!group.empty()) unflushed_.push_back(std::move(group));
  }

  void TakeCut(const std::string& what) {
    Scan();
    Cut cut;
    cut.call = ++calls_;
    cut.what = what;
    cut.names = names_;
    cut.unflushed = unflushed_;
    auto keep = [&](int file) {
      if (!cut.data.contains(file)) cut.data[file] = {Now(files_[file]), files_[file].flushed};
    };
    for (const auto& folder : cut.names) {
      for (const auto& [name, file] : folder) keep(file);
    }
    for (const auto& group : cut.unflushed) {
      for (const NameChange& change : group) {
        if (change.before) keep(*change.before);
      }
    }
    if (!cuts_.empty()) {
      const Cut& last = cuts_.back();
      cut.same_as_before = last.names == cut.names && last.data == cut.data &&
                           last.unflushed.size() == cut.unflushed.size();
    }
    cuts_.push_back(std::move(cut));
  }

  std::vector<std::string> folders_;
  std::vector<std::pair<dev_t, ino_t>> folder_ids_;
  std::vector<File> files_;
  std::vector<std::map<std::string, int>> names_;
  std::vector<std::vector<NameChange>> unflushed_;
  std::vector<Cut> cuts_;
  int calls_ = 0;
  std::mutex mutex_;
};

// The pages in which a file's bytes now and as flushed differ.
inline std::vector<size_t> DirtyPages(const SimulatedDisk::Bytes& now,
                                      const SimulatedDisk::Bytes& flushed) {
  std::vector<size_t> pages;
  const size_t end = std::max(now.size(), flushed.size());
  for (size_t page = 0; page * SimulatedDisk::kPage < end; ++page) {
    const size_t from = page * SimulatedDisk::kPage;
    const size_t to = std::min(end, from + SimulatedDisk::kPage);
    bool same = to <= now.size() && to <= flushed.size() &&
                std::equal(now.begin() + static_cast<ptrdiff_t>(from),
                           now.begin() + static_cast<ptrdiff_t>(to),
                           flushed.begin() + static_cast<ptrdiff_t>(from));
    if (!same) pages.push_back(page);
  }
  return pages;
}

// The bytes of a file with some of its unflushed pages lost.
inline SimulatedDisk::Bytes WithPagesLost(const SimulatedDisk::Bytes& now,
                                          const SimulatedDisk::Bytes& flushed,
                                          const std::vector<bool>& kept_pages) {
  const size_t pages = kept_pages.size();
  size_t length = flushed.size();
  for (size_t page = 0; page < pages; ++page) {
    if (kept_pages[page] && (page + 1) * SimulatedDisk::kPage > flushed.size()) {
      length = std::max(length, std::min(now.size(), (page + 1) * SimulatedDisk::kPage));
    }
  }
  // A file cut shorter than it was flushed keeps its flushed length unless
  // the page that ends it now is kept.
  if (now.size() < flushed.size()) {
    const size_t last = now.empty() ? 0 : (now.size() - 1) / SimulatedDisk::kPage;
    bool shorter = true;
    for (size_t page = last; page < pages; ++page) shorter = shorter && kept_pages[page];
    if (shorter) length = now.size();
  }
  SimulatedDisk::Bytes bytes(length, 0);
  for (size_t at = 0; at < length; ++at) {
    const size_t page = at / SimulatedDisk::kPage;
    const bool kept = page < pages && kept_pages[page];
    const SimulatedDisk::Bytes& from = kept ? now : flushed;
    bytes[at] = at < from.size() ? from[at] : 0;
  }
  return bytes;
}

inline std::vector<SimulatedDisk::State> SimulatedDisk::Cut::States(bool every_subset) const {
  std::vector<State> states;
  for (size_t undone = 0; undone <= unflushed.size(); ++undone) {
    states.push_back({undone, {DataLoss::kNone}});
    states.push_back({undone, {DataLoss::kAll}});
  }
  for (const auto& [file, bytes] : data) {
    const std::vector<size_t> dirty = DirtyPages(bytes.first, bytes.second);
    if (dirty.empty()) continue;
    for (size_t undone = 0; undone <= unflushed.size(); ++undone) {
      states.push_back({undone, {DataLoss::kFileLost, file}});
      states.push_back({undone, {DataLoss::kFileKept, file}});
    }
    if (dirty.size() < 2) continue;
    if (every_subset && dirty.size() <= kMostPagesForSubsets) {
      for (size_t undone = 0; undone <= unflushed.size(); ++undone) {
        for (uint32_t mask = 1; mask + 1 < (1u << dirty.size()); ++mask) {
          states.push_back({undone, {DataLoss::kPagesKept, file, 0, mask}});
        }
      }
      continue;
    }
    for (size_t page : dirty) {
      states.push_back({0, {DataLoss::kOnlyPageKept, file, page}});
      states.push_back({0, {DataLoss::kOnlyPageLost, file, page}});
    }
  }
  return states;
}

inline std::vector<std::map<std::string, SimulatedDisk::Bytes>> SimulatedDisk::Cut::Contents(
    const State& state) const {
  std::vector<std::map<std::string, int>> tables = names;
  for (size_t i = 0; i < state.undone; ++i) {
    const auto& group = unflushed[unflushed.size() - 1 - i];
    for (auto change = group.rbegin(); change != group.rend(); ++change) {
      if (change->before)
        tables[change->folder][change->name] = *change->before;
      else
        tables[change->folder].erase(change->name);
    }
  }
  std::vector<std::map<std::string, Bytes>> contents(tables.size());
  for (size_t folder = 0; folder < tables.size(); ++folder) {
    for (const auto& [name, file] : tables[folder]) {
      const auto& [now, flushed] = data.at(file);
      const size_t pages = (std::max(now.size(), flushed.size()) + kPage - 1) / kPage;
      const bool alone = file == state.loss.file;
      const bool keep = state.loss.kind == DataLoss::kFileLost ? !alone
                        : state.loss.kind == DataLoss::kFileKept
                            ? alone
                            : state.loss.kind != DataLoss::kAll;
      std::vector<bool> kept(pages, keep);
      if (file == state.loss.file && state.loss.kind == DataLoss::kPagesKept) {
        const std::vector<size_t> dirty = DirtyPages(now, flushed);
        std::fill(kept.begin(), kept.end(), false);
        for (size_t i = 0; i < dirty.size(); ++i)
          kept[dirty[i]] = ((state.loss.mask >> i) & 1) != 0;
        for (size_t page = 0; page < pages; ++page) {
          if (std::find(dirty.begin(), dirty.end(), page) == dirty.end()) kept[page] = true;
        }
      } else if (alone && state.loss.kind >= DataLoss::kOnlyPageKept && state.loss.page < pages) {
        const bool only_kept = state.loss.kind == DataLoss::kOnlyPageKept;
        std::fill(kept.begin(), kept.end(), !only_kept);
        kept[state.loss.page] = only_kept;
      }
      contents[folder][name] = WithPagesLost(now, flushed, kept);
    }
  }
  return contents;
}

}  // namespace px::testing
