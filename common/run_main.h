#pragma once

#include <exception>
#include <new>
#include <ostream>

namespace common {

// Runs a program's whole body and returns its exit status. Nothing thrown leaves it: anything the
// body did not expect becomes one line on `err` and exit status 1, after the stack has been
// unwound, so that every destructor on the way has run (a temporary output file is removed, say),
// which an exception escaping main would not promise.
template <class Body>
int RunMain(const char* program, std::ostream& err, Body&& body) {
  const auto say = [&](const char* what) {
    try {
      err << program << ": unexpected error: " << what << std::endl;
    } catch (...) {  // nothing more can be said
    }
    return 1;
  };
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return say("out of memory");
  } catch (const std::exception& e) {
    return say(e.what());
  } catch (...) {
    return say("an exception of unknown type");
  }
}

}  // namespace common
