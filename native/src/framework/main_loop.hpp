#pragma once
// Handing work to the main (GTK) thread from any thread.

#include <functional>

namespace vellora::framework {

// Runs the function on the main loop's thread: at once when called there, otherwise as soon as
// the loop gets to it. Every GTK, WebKit and JavaScriptCore object is touched only there.
void run_on_main(std::function<void()> work);

}  // namespace vellora::framework
