// WebHost: see WebHost.h.
#include "host/web/WebHost.h"

#include <emscripten.h>

#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/base/Log.h"

// noopener: the new tab gets no handle on the game's page (and so the
// browser answers null even when the tab opened).
EM_JS(void, velmora_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

void WebHost::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        vm::logWarning("host: openURL ignores an address that is not http or https");
        return;
    }
    velmora_open_tab(url.c_str());
}

void WebHost::install(std::optional<bool> zh) { MosaroGlobalPlatform::setHost(std::make_unique<WebHost>(zh)); }
