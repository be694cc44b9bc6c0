/*
 * Makes random version 4 UUIDs from the kernel's getrandom source, and today's UTC date as text.
 * The header names these as the identifiers and creation dates for new records; fill_random is the
 * one place that reads the random source, and it either fills every byte it is asked for or
 * throws.
 */
#include "lib/ids.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <system_error>

namespace vellora::ids {
namespace {

// getrandom may return fewer bytes than asked, so the loop keeps asking for the rest. An
// interrupted call is retried, and any other failure throws std::system_error carrying errno.
void fill_random(std::uint8_t* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = getrandom(out + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string new_uuid_v4() {
  std::array<std::uint8_t, 16> bytes{};
  fill_random(bytes.data(), bytes.size());
  // Keeps the low nibble and sets the high one to 4: a byte of 0xA7 becomes 0x47, so the
  // thirteenth hex digit is always 4.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Sets the top two bits to 10: 0x27 becomes 0xA7, so the seventeenth hex digit is 8, 9, a or b.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 groups: 32 hex digits plus 4
    // hyphens, which is the 36 that was reserved.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

std::string utc_date_today() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  // strftime returns the count of characters it wrote, without the terminator, so only the date
  // itself is copied out; a four-digit year needs 10 of the 16 bytes.
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return std::string(text, length);
}

}  // namespace vellora::ids
