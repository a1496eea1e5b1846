// The recording serial port used by the terminal's and the checker's tests.
#include "platform/serial/fake_serial_port.h"

namespace upsift {

int FakeSerialPort::open(const SerialOpenRequest& request) {
  requests.push_back(request);
  // A zero open_result leaves the port closed, so sends are dropped and the carrier never reads as
  // lost.
  open_ = open_result != 0;
  return open_result;
}

bool FakeSerialPort::lost() const {
  // With drop_carrier_at 3, the carrier reads as lost once three bytes have been sent.
  return open_ && drop_carrier_at.has_value() && sent.size() >= *drop_carrier_at;
}

bool FakeSerialPort::carrier_lost() {
  ++carrier_checks;
  return lost();
}

int FakeSerialPort::send_char(uint8_t ch) {
  // Only watch mode 1 stops sending after the drop; in other modes bytes are still recorded.
  if (!open_ || (watch_mode == 1 && lost())) return 0;
  sent.push_back(static_cast<char>(ch));
  return 1;
}

void FakeSerialPort::send_string(std::string_view text) {
  for (char c : text) send_char(static_cast<uint8_t>(c));
}

void FakeSerialPort::close() {
  if (open_) ++closes;
  open_ = false;
}

}  // namespace upsift
