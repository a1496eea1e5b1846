// Short names for tool arguments: base names, short relative paths, or a private link.
#include "platform/stand_ins/tool_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "platform/stand_ins/stand_in_support.h"

namespace upsift {
namespace {

bool same_directory(const std::string& a, const std::string& b) {
  struct stat first, second;
  // Compares device and inode, so two spellings of one directory (through a link, "..", or an
  // extra "/") count as the same. The answer is false when either cannot be stat'ed.
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string base_name(const std::string& host_path) {
  size_t cut = host_path.find_last_of('/');
  return cut == std::string::npos ? host_path : host_path.substr(cut + 1);
}

std::string real_path(const std::string& host_path) {
  char resolved[PATH_MAX];
  return realpath(host_path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::vector<std::string> components(const std::string& absolute) {
  std::vector<std::string> parts;
  // Starts past the leading "/" and skips the empty parts that doubled slashes leave, so "/a//b/"
  // gives {"a", "b"}.
  size_t start = 1;
  while (start < absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    if (end > start) parts.push_back(absolute.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The path of directory `to` seen from directory `from`, both resolved first so that ".."
// means what it says; "" when either cannot be resolved.
std::string relative_dir(const std::string& from, const std::string& to) {
  std::string real_from = real_path(from), real_to = real_path(to);
  if (real_from.empty() || real_to.empty()) return {};
  std::vector<std::string> a = components(real_from), b = components(real_to);
  size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  std::string path;
  // For example, from /srv/bbs/WORK to /srv/bbs/IN: two parts are shared, giving "../" then "IN/",
  // that is "../IN/".
  for (size_t i = common; i < a.size(); ++i) path += "../";
  for (size_t i = common; i < b.size(); ++i) path += b[i] + "/";
  return path;
}

// A link named ".upsift-link-XXXXXX" in `dir` pointing at `target`; its name, or "".
std::string make_link(const std::string& dir, const std::string& target) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 generator(seed());
  // A random six-character name is tried up to 100 times; only a clash with an existing name
  // (EEXIST) leads to another try.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".upsift-link-";
    for (int i = 0; i < 6; ++i) name += kLetters[generator() % (sizeof kLetters - 1)];
    if (symlink(target.c_str(), (dir + "/" + name).c_str()) == 0) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

std::string guarded(const std::string& name) {
  // Turns "-x.zip" into "./-x.zip".
  return !name.empty() && name[0] == '-' ? "./" + name : name;
}

}  // namespace

ToolPath::ToolPath(const std::string& host_path) : ToolPath(host_path, host_dir_of(host_path)) {}

ToolPath::ToolPath(const std::string& host_path, const std::string& cwd) : cwd_(cwd) {
  const std::string dir = host_dir_of(host_path);
  const std::string base = base_name(host_path);
  if (same_directory(dir, cwd)) {
    arg_ = guarded(base);
    return;
  }
  std::string relative = relative_dir(cwd, dir);
  // An empty result means resolving failed, since the same directory was handled above. For
  // example, "../IN/" plus "A.ZIP" is 11 characters, within the limit.
  if (!relative.empty() && relative.size() + base.size() <= kShortArgument) {
    arg_ = relative + base;
    return;
  }
  std::string absolute_dir = real_path(dir);
  // Links to the directory, resolved when possible, else as given.
  std::string link = make_link(cwd, absolute_dir.empty() ? dir : absolute_dir);
  if (!link.empty()) {
    link_ = cwd + "/" + link;
    arg_ = link + "/" + base;
    return;
  }
  // The last resort is the full path, which may be too long for some tools.
  arg_ = host_path;
}

ToolPath::~ToolPath() {
  // Removes only the link; the directory it points at is untouched.
  if (!link_.empty()) unlink(link_.c_str());
}

ToolPath::ToolPath(ToolPath&& other) noexcept
    : cwd_(std::move(other.cwd_)), arg_(std::move(other.arg_)), link_(std::move(other.link_)) {
  // Clearing the moved-from link means only one object ever unlinks it.
  other.link_.clear();
}

}  // namespace upsift
