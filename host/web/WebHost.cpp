// WebHost: see WebHost.h.
#include "host/web/WebHost.h"

#include <emscripten.h>

#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/base/Log.h"

void WebHost::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        vm::logWarning("host: openURL ignores an address that is not http or https");
        return;
    }
    // noopener: the new tab gets no handle on the game's page.
    int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') ? 1 : 0; }, url.c_str());
    // With noopener the browser answers null even when the tab opened.
    (void)opened;
}

void WebHost::install(std::optional<bool> zh) { MosaroGlobalPlatform::setHost(std::make_unique<WebHost>(zh)); }
