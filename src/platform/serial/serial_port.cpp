// The serial kit on Linux: the caller's line as a tty device of its own (serial.comN) or as
// the descriptor the BBS hands over (serial.fossil: standard output or fd N).
//
// The door asks for the carrier before every byte, so that question must cost nothing while
// nothing has changed. The answer comes from what the kit already knows: a SIGHUP or SIGTERM
// (noted by a handler), a write that failed, a zero-timeout poll only after a write reported
// trouble, and for a device with modem lines one DCD read per run of bytes. Bytes are queued
// and written in runs; a line that hangs up makes the next write fail, which is noticed
// before anything more is queued.
//
// The tty's settings are saved at open and put back exactly at close; while the door runs the
// line is raw 8N1 with HUPCL cleared (no close in between can drop it) and CLOCAL cleared (the
// kernel watches the carrier). A handed-over descriptor is never closed: it belongs to the
// BBS, which carries on with the caller.
#include "platform/serial/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/console/local_screen.h"
#include "platform/host/host_config.h"
#include "platform/host/stop_signals.h"

namespace upsift {
namespace {

// Set by SIGHUP and SIGTERM. A signal handler can safely do no more than set such a flag,
// so this one piece of state lives outside the port object.
volatile sig_atomic_t g_hangup_signal = 0;

void note_hangup(int) {
  g_hangup_signal = 1;
}

void set_disposition(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

constexpr int kFossilStatus = 0x1954;
constexpr size_t kRunLimit = 4096;
constexpr int kBaseAddress[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr int kUsualIrq[4] = {4, 3, 4, 3};

// COM1..COM4 from a port number or a standard base address; -1 for anything else.
int com_index(int port) {
  for (int i = 0; i < 4; ++i) {
    if (port == i + 1 || port == kBaseAddress[i]) return i;
  }
  return -1;
}

// The termios speed for a rate; B0 when the host has no such rate (the rate is then kept).
speed_t speed_for(int32_t baud) {
  static const struct {
    int32_t baud;
    speed_t speed;
  } kSpeeds[] = {{300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
                 {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
                 {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}};
  for (const auto& s : kSpeeds) {
    if (s.baud == baud) return s.speed;
  }
  return B0;
}

// The handed-over descriptor named by serial.fossil, or -1.
int handed_over_descriptor(const std::string& fossil) {
  if (fossil == "stdio") return STDOUT_FILENO;
  if (fossil.rfind("fd:", 0) != 0 || fossil.size() < 4 || fossil.size() > 12) return -1;
  if (fossil.find_first_not_of("0123456789", 3) != std::string::npos) return -1;
  return static_cast<int>(std::stol(fossil.substr(3)));
}

class PosixSerialPort final : public SerialPort {
 public:
  explicit PosixSerialPort(const HostConfig& config)
      : com_{config.com[0], config.com[1], config.com[2], config.com[3]},
        fossil_(config.fossil),
        utf8_(config.charset == "utf-8"),
        fossil_is_telnet_(config.telnet) {}
  ~PosixSerialPort() override { close(); }

  int open(const SerialOpenRequest& request) override;
  void set_carrier_watch(int mode) override { watch_ = mode; }
  bool carrier_lost() override;
  int send_char(uint8_t ch) override;
  void send_string(std::string_view text) override;
  void flush() override;
  void close() override;
  bool is_open() const override { return open_; }
  std::string identification() override;
  int descriptor() const override { return open_ ? fd_ : -1; }
  SerialCounters counters() const override { return counters_; }

 private:
  int open_handed_over(int descriptor);
  int open_device(const SerialOpenRequest& request);
  void configure_line(const SerialOpenRequest& request);
  bool known_lost() const { return lost_ || g_hangup_signal != 0 || stop_requested(); }
  void probe_after_trouble();
  void read_carrier_detect();
  bool wait_until_writable();

  std::string com_[4];
  std::string fossil_;
  bool utf8_;
  bool fossil_is_telnet_;  // serial.telnet: the configured handed-over line is telnet

  int fd_ = -1;
  bool open_ = false;
  bool owns_fd_ = false;
  std::string line_name_;
  termios saved_{};
  bool saved_valid_ = false;
  bool modem_lines_ = false;
  bool dcd_fresh_ = false;  // DCD read since the last write
  bool trouble_ = false;    // the last write was partial or had to wait
  bool lost_ = false;
  bool telnet_ = false;  // 0xFF is doubled on this line
  int watch_ = 0;
  std::string queue_;
  SerialCounters counters_;
};

int PosixSerialPort::open(const SerialOpenRequest& request) {
  close();
  counters_ = {};
  const int status =
      request.fossil ? open_handed_over(request.fossil_descriptor) : open_device(request);
  telnet_ = open_ && request.fossil &&
            (request.telnet || (request.fossil_descriptor < 0 && fossil_is_telnet_));
  if (open_) {
    g_hangup_signal = 0;
    // The door's own handlers (stop_signals.h), in place from its start, also wake a wait
    // for a tool; they stay, and a stop request counts as a hang-up below.
    if (!stop_signal_handlers_installed()) {
      set_disposition(SIGHUP, note_hangup, SA_RESTART);
      set_disposition(SIGTERM, note_hangup, SA_RESTART);
    }
    configure_line(request);
  }
  return status;
}

// `descriptor` is the connection a drop file names (a DOOR32.SYS socket handle), -1 for the
// one the configuration names.
int PosixSerialPort::open_handed_over(int descriptor) {
  const int fd = descriptor >= 0 ? descriptor : handed_over_descriptor(fossil_);
  const int flags = fd < 0 ? -1 : fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) return 0;
  fd_ = fd;
  owns_fd_ = false;
  open_ = true;
  line_name_ = (descriptor < 0 && fossil_ == "stdio") ? "standard output"
                                                      : "descriptor " + std::to_string(fd);
  return kFossilStatus;
}

int PosixSerialPort::open_device(const SerialOpenRequest& request) {
  const int index = com_index(request.port);
  if (index < 0) return 0;
  // Without O_NONBLOCK the open would wait for the carrier once CLOCAL is off.
  const int fd = ::open(com_[index].c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  owns_fd_ = true;
  open_ = true;
  line_name_ = "COM" + std::to_string(index + 1) + " " + com_[index];
  return request.irq != 0 ? request.irq : kUsualIrq[index];
}

void PosixSerialPort::configure_line(const SerialOpenRequest& request) {
  if (!isatty(fd_) || tcgetattr(fd_, &saved_) != 0) return;
  saved_valid_ = true;
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cflag &= ~(CSIZE | CSTOPB | PARENB | HUPCL | CLOCAL | CRTSCTS);
  raw.c_cflag |= CS8 | CREAD;
  raw.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (request.flow & 1) raw.c_iflag |= IXON | IXOFF;
  if (request.flow & 2) raw.c_cflag |= CRTSCTS;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  const speed_t speed = speed_for(request.baud);
  if (speed != B0) {
    cfsetispeed(&raw, speed);
    cfsetospeed(&raw, speed);
  }
  tcsetattr(fd_, TCSANOW, &raw);
  int status = 0;
  ++counters_.ioctl_calls;
  modem_lines_ = ioctl(fd_, TIOCMGET, &status) == 0;  // a pty or socket has none
}

bool PosixSerialPort::carrier_lost() {
  if (!open_) return false;
  if (known_lost()) return true;
  if (trouble_) probe_after_trouble();
  if (modem_lines_ && !dcd_fresh_) read_carrier_detect();
  return lost_;
}

void PosixSerialPort::probe_after_trouble() {
  trouble_ = false;
  pollfd p{fd_, POLLOUT, 0};
  ++counters_.poll_calls;
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lost_ = true;
}

void PosixSerialPort::read_carrier_detect() {
  dcd_fresh_ = true;
  int status = 0;
  ++counters_.ioctl_calls;
  if (ioctl(fd_, TIOCMGET, &status) == 0) {
    if ((status & TIOCM_CAR) == 0) lost_ = true;
  } else if (errno == EIO) {
    lost_ = true;  // the tty has been hung up
  }
}

int PosixSerialPort::send_char(uint8_t ch) {
  if (!open_ || (watch_ == 1 && known_lost())) return 0;
  ++counters_.bytes_queued;
  if (utf8_ && ch >= 0x80) {
    queue_ += cp437_to_utf8(ch);  // UTF-8 never holds 0xFF
  } else {
    queue_ += static_cast<char>(ch);
    // On telnet 0xFF is IAC, the start of a command: a data byte 0xFF is sent twice, or the
    // client would take it and the byte after it as a command and show neither.
    if (telnet_ && ch == 0xFF) queue_ += static_cast<char>(ch);
  }
  if (queue_.size() >= kRunLimit) flush();
  return 1;
}

void PosixSerialPort::send_string(std::string_view text) {
  for (char c : text) send_char(static_cast<uint8_t>(c));
}

void PosixSerialPort::flush() {
  if (queue_.empty()) return;
  if (!open_ || lost_) {
    queue_.clear();
    return;
  }
  size_t done = 0;
  while (done < queue_.size()) {
    ++counters_.write_calls;
    const ssize_t n = ::write(fd_, queue_.data() + done, queue_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      counters_.bytes_written += static_cast<uint64_t>(n);
      if (done < queue_.size()) trouble_ = true;
    } else if (n < 0 && errno == EINTR) {
      if (g_hangup_signal != 0 || stop_requested()) break;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The BBS may hand over a non-blocking descriptor; its flags are not ours to change.
      trouble_ = true;
      if (!wait_until_writable()) break;
    } else {
      lost_ = true;  // EIO after a hang-up, EPIPE or ECONNRESET from a socket or pipe
      break;
    }
  }
  queue_.clear();
  dcd_fresh_ = false;
}

bool PosixSerialPort::wait_until_writable() {
  pollfd p{fd_, POLLOUT, 0};
  for (;;) {
    ++counters_.poll_calls;
    const int ready = poll(&p, 1, -1);
    if (ready < 0 && errno == EINTR) {
      if (g_hangup_signal != 0 || stop_requested()) return false;
      continue;
    }
    if (ready < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      lost_ = true;
      return false;
    }
    return true;
  }
}

void PosixSerialPort::close() {
  if (!open_) return;
  flush();
  if (saved_valid_) {
    // Draining waits for the bytes still in the line's buffer, so they go out at the door's
    // rate; a dead line has nothing worth waiting for.
    tcsetattr(fd_, known_lost() ? TCSANOW : TCSADRAIN, &saved_);
  }
  if (owns_fd_) ::close(fd_);
  fd_ = -1;
  open_ = false;
  owns_fd_ = false;
  saved_valid_ = false;
  modem_lines_ = false;
  dcd_fresh_ = false;
  trouble_ = false;
  lost_ = false;
  telnet_ = false;
  watch_ = 0;
  queue_.clear();
}

std::string PosixSerialPort::identification() {
  return "Upsift serial kit for Linux" +
         (open_ ? ", " + line_name_ + (telnet_ ? " (telnet)" : "") : std::string());
}

}  // namespace

std::unique_ptr<SerialPort> make_serial_port(const HostConfig& config) {
  set_disposition(SIGPIPE, SIG_IGN, 0);  // a closed socket or pipe shows as a failed write
  set_disposition(SIGINT, SIG_IGN, 0);   // Ctrl-Break is harmless
  return std::make_unique<PosixSerialPort>(config);
}

}  // namespace upsift
