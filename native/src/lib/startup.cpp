#include "lib/startup.hpp"

#include <cstdlib>

namespace vellora {

void program_entry(int, char**) {
  run();
}

void run() {
  std::exit(0);
}

}  // namespace vellora
