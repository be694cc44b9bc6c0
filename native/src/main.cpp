// The process entry: everything happens in run().
#include "lib/startup.hpp"

int main(int argc, char** argv) {
  vellora::program_entry(argc, argv);
  return 0;
}
