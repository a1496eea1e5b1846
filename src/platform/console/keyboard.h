// The local keyboard: the sysop's Enter at two diagnostic prompts and a key that cuts a
// pause short. Nothing is ever read from the caller.
#pragma once

#include <memory>
#include <string>

namespace upsift {

struct HostConfig;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// True when a key is waiting; never blocks. A pressed key is consumed.
  virtual bool key_pressed() = 0;
  /// Reads one line (without its end). With no keyboard it returns "" at once.
  virtual std::string read_line() = 0;
};

/// A keyboard that never has a key; read_line returns "" at once.
class NoKeyboard : public Keyboard {
 public:
  bool key_pressed() override { return false; }
  std::string read_line() override { return {}; }
};

/// The keyboard the configuration asks for: "auto" (the controlling terminal when there is
/// one that is not the caller's line), "none", or a host file read as typed keys.
/// `caller_fd` is the descriptor of the caller's connection, or -1 (see
/// caller_descriptor_hint). "auto" without a usable terminal (none, the caller's line, or
/// a terminal where this program runs in the background) gives no keyboard. A file that
/// cannot be opened is a ConfigError.
std::unique_ptr<Keyboard> make_keyboard(const HostConfig& config, int caller_fd);

/// A keyboard reading `fd` (owned, open with O_NONBLOCK). A terminal is read key by key
/// without echo and put back as it was when the keyboard is destroyed; any other file's
/// bytes are the keys typed, one byte per key, lines ending at LF (a CR before it dropped).
std::unique_ptr<Keyboard> make_fd_keyboard(int fd);

}  // namespace upsift
