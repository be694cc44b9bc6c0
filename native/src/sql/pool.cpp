#include "sql/pool.hpp"
