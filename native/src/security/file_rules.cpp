#include "security/file_rules.hpp"
