// A GTK module for the start-up benchmark: every web view of the program it is loaded into runs
// the script in $VELLORA_BENCH_PAGE_SCRIPT at the start of each document, before any script of
// the page itself, so that the benchmark can watch the page from its very first element (the
// automation session runs nothing before the load event). Loaded by GTK itself:
//
//   GTK_MODULES=build/bench/libpage_script_module.so VELLORA_BENCH_PAGE_SCRIPT='...' program
//
// The script is given to a view when the view is put into its window, which the framework does
// before it loads the first page.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kGiven = "vellora-bench-page-script";

gboolean on_parent_set(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GObject* widget = static_cast<GObject*>(g_value_get_object(&values[0]));
  const char* source = g_getenv("VELLORA_BENCH_PAGE_SCRIPT");
  if (!WEBKIT_IS_WEB_VIEW(widget) || source == nullptr || g_object_get_data(widget, kGiven)) {
    return TRUE;
  }
  g_object_set_data(widget, kGiven, GINT_TO_POINTER(1));
  WebKitUserScript* script =
      webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(
      webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(widget)), script);
  webkit_user_script_unref(script);
  return TRUE;  // stay for the next view
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  g_type_class_ref(GTK_TYPE_WIDGET);  // its signals exist once its class does; kept for good
  g_signal_add_emission_hook(g_signal_lookup("parent-set", GTK_TYPE_WIDGET), 0, on_parent_set,
                             nullptr, nullptr);
}
