// The smallest program that loads the C++ library and its stream objects at start-up, as the
// batch tool does: the floor of the batch tool's start-up figure.
#include <iostream>

int main() {
  std::cout.flush();
  return 0;
}
