// Short names for the files a Linux tool is handed.
//
// A board may live anywhere in the host's tree, hundreds of characters deep, but some tools
// break on long arguments: arc refuses any argument over about 80 characters ("Too long
// argument", exit 235) and arj crashes on a path of about 512. A tool's working directory
// is no argument, so each tool runs in a directory of the stand-in's choosing (the
// archive's own, or the private directory it extracts into) and gets names relative to it.
#pragma once

#include <string>

namespace upsift {

/// Arguments at most this long pass every tool the stand-ins run.
constexpr size_t kShortArgument = 64;

/// The name a tool running in `cwd()` uses for one file.
///
/// The name is, in this order of preference: the file's base name when it lies in the
/// tool's directory; the relative path from that directory, when it is short; a path
/// through a private link to the file's directory, made in the tool's directory and removed
/// with this object (a link to the directory, not the file, so a tool that rewrites the
/// archive by renaming a new file over it still lands in the real directory); and, only
/// when no link can be made there, the full path. A name beginning with "-" gets "./" so no
/// tool reads it as an option.
class ToolPath {
 public:
  /// For a tool that runs in the file's own directory.
  explicit ToolPath(const std::string& host_path);
  /// For a tool that runs in `cwd`.
  ToolPath(const std::string& host_path, const std::string& cwd);
  ~ToolPath();
  ToolPath(const ToolPath&) = delete;
  ToolPath& operator=(const ToolPath&) = delete;
  ToolPath(ToolPath&& other) noexcept;
  ToolPath& operator=(ToolPath&&) = delete;

  /// The name to pass to the tool.
  const std::string& arg() const { return arg_; }
  /// The host directory the tool must run in for `arg()` to name the file.
  const std::string& cwd() const { return cwd_; }

 private:
  std::string cwd_;
  std::string arg_;
  std::string link_;  // host path of the private link, "" when none was made
};

}  // namespace upsift
