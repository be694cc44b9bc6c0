#pragma once
// New record identifiers and creation dates, shared by every table that makes records.

#include <string>

namespace vellora::ids {

// A random UUID version 4 from the operating system's cryptographic source, lower-case and
// hyphenated (36 characters). Throws std::system_error when the source cannot be read.
std::string new_uuid_v4();

// Today's date in UTC (not local time) as "YYYY-MM-DD".
std::string utc_date_today();

}  // namespace vellora::ids
