#include "framework/main_loop.hpp"

#include <glib.h>

namespace vellora::framework {
namespace {

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void release(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void run_on_main(std::function<void()> work) {
  GMainContext* main = g_main_context_default();
  if (g_main_context_is_owner(main)) {
    work();
    return;
  }
  // Never g_main_context_invoke here: a worker thread could acquire an idle main context and
  // run the work itself.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_once, new std::function<void()>(std::move(work)), release);
  g_source_attach(source, main);
  g_source_unref(source);
}

}  // namespace vellora::framework
