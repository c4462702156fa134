// PageScores: the page's link to the scores service. After launch it polls
// the page's HttpClient every frame, asks once whether the service answers
// at the page's address (host/web/ScoresDiscovery.h) and, when it does,
// turns the game's scores client on; served by a plain static server the
// game keeps its local boards only, and the player sees nothing of it.
#pragma once

#include "engine/backend/web/FetchHttpClient.h"

namespace pagescores {

vm::web::FetchHttpClient& http();
// Once, after the launch handler (the director runs).
void start();

}  // namespace pagescores
