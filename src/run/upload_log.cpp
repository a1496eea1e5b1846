// The sysop's log line.
#include "run/upload_log.h"

namespace upsift {

namespace {

// A value from outside, safe inside double quotes on one log line.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      out += '?';
    } else if (ch == '"') {
      out += '\'';
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// A word without blanks (the file name, the check labels): the same, without quotes.
std::string bare(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    out += (byte <= 0x20 || byte == 0x7F || ch == '"') ? '?' : ch;
  }
  return out;
}

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

std::string checks_text(const std::vector<std::string>& labels) {
  std::string out;
  for (const std::string& label : labels) {
    if (!out.empty()) out += ',';
    // The age test's cell shows the newest file's year instead of its name.
    out += all_digits(label) ? std::string("DATE") : bare(label);
  }
  return out.empty() ? std::string("none") : out;
}

}  // namespace

std::string_view verdict_word(UploadVerdict verdict) {
  switch (verdict) {
    case UploadVerdict::kPassed:
      return "passed";
    case UploadVerdict::kRejected:
      return "rejected";
    case UploadVerdict::kCarrierLost:
      return "carrier-lost";
    case UploadVerdict::kNotTested:
      return "not-tested";
    case UploadVerdict::kError:
      return "error";
  }
  return "error";
}

std::string upload_log_line(const Checker& c, UploadVerdict verdict, int64_t seconds) {
  const RunState& s = c.state;
  std::string line = "node=" + std::to_string(c.session.NodeNumber) +
                     " file=" + bare(s.UploadName) +
                     " verdict=" + std::string(verdict_word(verdict));
  // A caller who hangs up while the upload is being rejected leaves the rejection's reason.
  const bool rejecting = verdict == UploadVerdict::kRejected ||
                         (verdict == UploadVerdict::kCarrierLost && !s.RejectReason.empty());
  const std::string& reason = rejecting ? s.RejectReason : s.EndReason;
  if (!reason.empty()) line += " reason=" + quoted(reason);
  line += " checks=" + checks_text(s.ChecksRun);
  std::string caller = c.session.FirstName;
  if (!c.session.LastName.empty()) caller += (caller.empty() ? "" : " ") + c.session.LastName;
  line += " caller=" + quoted(caller);
  line += " seconds=" + std::to_string(seconds < 0 ? 0 : seconds);
  line += " path=" + quoted(s.UploadPath);
  return line;
}

void log_upload(Checker& c, UploadVerdict verdict, int64_t seconds) {
  if (c.platform.system_log == nullptr || c.state.UploadName.empty()) return;
  try {
    c.platform.system_log->write(upload_log_line(c, verdict, seconds));
  } catch (...) {
    // Nothing: the BBS gets the run's own exit code whatever the log did.
  }
}

}  // namespace upsift
