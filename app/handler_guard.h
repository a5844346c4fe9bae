#pragma once

#include <exception>
#include <utility>

#include "presentation/clipboard_export.h"

namespace app {

// Runs an event handler and shows any error it raises in the message box, then returns to the
// event loop: nothing a handler raises may end the program.
template <typename Handler>
void Guarded(presentation::MessageBox& messages, Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::bad_alloc&) {
    messages.Show("Out of memory");
  } catch (const std::exception& error) {
    messages.Show(error.what());
  } catch (...) {
    messages.Show("Unknown error");
  }
}

}  // namespace app
