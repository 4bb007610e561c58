/*
 * Tells the page about runs by calling optional hooks on the Emscripten Module object; a hook that
 * the page has not set is skipped without an error.
 */
#include "platform/web/PageRuns.h"

#include <emscripten.h>

namespace Engine {

namespace {

// clang-format off
EM_JS(int, nf_page_keeps_runs, (), { return Module['nfSaveFolder'] ? 1 : 0; });

EM_JS(void, nf_page_run_kept, (), {
  if (Module['nfRunKept']) Module['nfRunKept']();
});

EM_JS(void, nf_page_watch, (int level), {
  if (Module['nfWatch']) Module['nfWatch'](level);
});

EM_JS(void, nf_page_run_refused, (const char* why), {
  if (Module['nfRunRefused']) Module['nfRunRefused'](UTF8ToString(why));
});
// clang-format on

}  // namespace

std::string PageRuns::SaveFolder() { return nf_page_keeps_runs() ? "/save" : ""; }

void PageRuns::Kept() { nf_page_run_kept(); }

void PageRuns::Watch(int level) { nf_page_watch(level); }

// UTF8ToString copies the text during the call, so the pointer is not needed afterwards.
void PageRuns::Refused(const std::string& why) { nf_page_run_refused(why.c_str()); }

}  // namespace Engine
