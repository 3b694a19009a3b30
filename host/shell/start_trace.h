// Trace lines of start-up, "<program>: step <name> at <ms since the epoch>", for
// scripts/bench-desktop.sh to show where the time goes. Its bare WebKitGTK window prints the same
// steps from this header, so both are measured alike.
#pragma once

#include <chrono>
#include <cstdio>

#include <webkit2/webkit2.h>

namespace volmar {

inline long long epoch_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

inline void trace_step(const char* program, const char* step) {
  std::fprintf(stderr, "%s: step %s at %lld\n", program, step, epoch_ms());
}

// A "load-changed" handler whose data is the program's name: the load's steps, then the page's
// own (its document arrived, was parsed, had run its scripts, and each performance mark it set as
// "mark-<name>"), read once its load event has passed, as the load may finish before the page's
// scripts ran.
inline void trace_load(WebKitWebView* view, WebKitLoadEvent event, gpointer program) {
  constexpr const char* kSteps[] = {"load-started", "load-redirected", "load-committed",
                                    "load-finished"};
  trace_step(static_cast<const char*>(program), kSteps[event]);
  if (event != WEBKIT_LOAD_FINISHED) return;
  constexpr const char* kPageSteps =
      "if (document.readyState !== 'complete')"
      " await new Promise((done) => addEventListener('load', done, { once: true }));"
      "await new Promise((done) => setTimeout(done));"
      "const t = performance.timing;"
      "return [['page-response-end', t.responseEnd], ['page-interactive', t.domInteractive],"
      " ['page-scripts-run', t.domContentLoadedEventEnd],"
      " ...performance.getEntriesByType('mark')"
      ".map((m) => ['mark-' + m.name, Math.round(performance.timeOrigin + m.startTime)])]"
      ".map(([s, at]) => `${s} ${at}`).join(' ');";
  webkit_web_view_call_async_javascript_function(
      view, kPageSteps, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer program) {
        JSCValue* steps = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, nullptr);
        if (!steps) return;
        char* text = jsc_value_to_string(steps);
        // Pairs of a step and its time.
        char step[64];
        long long at = 0;
        int used = 0;
        for (const char* rest = text; std::sscanf(rest, "%63s %lld%n", step, &at, &used) == 2;
             rest += used)
          std::fprintf(stderr, "%s: step %s at %lld\n", static_cast<const char*>(program), step,
                       at);
        g_free(text);
        g_object_unref(steps);
      },
      program);
}

}  // namespace volmar
