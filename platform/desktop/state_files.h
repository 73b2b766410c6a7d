#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dos/dos_result.h"

// Files a program keeps for the user between runs, outside the current
// directory: the XDG state directory of the host. These are host files with
// host names, not DOS files: no case folding, private modes (0700 for the
// directory, 0600 for a file), made through the host file layer
// (platform/dos/host_names.h).
namespace px {

// $XDG_STATE_HOME/NAME when XDG_STATE_HOME is an absolute path, else
// $HOME/.local/state/NAME; nothing when neither can be formed.
std::optional<std::string> StateDirectory(std::string_view name);

struct StateFile {
  std::string path;
  int64_t modified_ns = 0;
};
// The regular files in dir whose names start with prefix and end with
// suffix, the most recently modified first. A missing directory has none.
std::vector<StateFile> ListStateFiles(const std::string& dir, std::string_view prefix,
                                      std::string_view suffix);

// Reads a whole file of at most limit bytes; a longer one is kDosFormatInvalid.
DosResult ReadStateFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes);

// Makes the file's directory (and its parents) when missing, writes the bytes
// to a temporary file beside it, flushes them and renames it over the file:
// a reader finds the old copy or the new one, never a part.
DosResult WriteStateFile(const std::string& path, std::span<const uint8_t> bytes);
// Makes dir and its missing parents (mode 0700).
DosResult MakeStateDirectory(const std::string& dir);
// Removes the file; done when it is gone (or never was).
DosResult RemoveStateFile(const std::string& path);
// Removes the temporary files in dir that WriteStateFile left when its
// process ended in the middle of a write (no live run holds them).
void RemoveStaleStateTemps(const std::string& dir);

// A thread that writes or removes one state file at a time, so the program's
// own thread never waits for the disk. Requests do not queue: a request not
// yet begun is replaced by the next one, so only the newest state is written.
class BackgroundWriter {
 public:
  // What a request does: write the bytes to path, or remove path when bytes
  // is null. WriteStateFile and RemoveStateFile unless a
  // test puts another in place.
  using Job = std::function<DosResult(const std::string& path, const std::vector<uint8_t>* bytes)>;
  explicit BackgroundWriter(Job job = {});
  // Finishes the request in hand, then the pending one, then stops.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void Write(std::string path, std::vector<uint8_t> bytes);
  void Remove(std::string path);
  // Waits until every request made so far is done.
  void Wait();
  // What the last failed request reported, once; done when none failed since.
  DosResult TakeFailure();

 private:
  struct Request {
    bool remove = false;
    std::string path;
    std::vector<uint8_t> bytes;
  };
  void Submit(Request request);
  void Work();

  Job job_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  Request request_;
  DosResult failure_;
  std::thread thread_;
};

}  // namespace px
