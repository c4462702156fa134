// OnlineScores: the game's link to the scores service, for hosts without a
// games service of their own (desktop, web). A host turns it on with one
// call, handing over the transport it has (the desktop's worker thread, the
// browser's fetch); without that call the game keeps only its local boards.
// Once on, new games take their seeds from tickets fetched ahead, each
// finished ticketed game is submitted under the player's name, and the
// leaderboard screen shows the global board.
#pragma once
#include <functional>
#include <memory>

class HttpClient;
class ScoresClient;

namespace onlinescores {

// Turns the client on with `http` (its base address is the service's), on
// the main thread, after the game has launched or before; a second call
// replaces the first. Answers are taken once a frame from the director's
// scheduler.
void install(std::unique_ptr<HttpClient> http);
// Turns it off again (tests, shutdown); late answers do nothing.
void uninstall();
// The client, or null when no host turned it on.
ScoresClient* client();

// How the game asks for the player's name (its name dialog), the first time
// a game would be sent without one; registered by the screens.
void setNameAsker(std::function<void()> ask);

// Before the process exits: waits up to `seconds` for submissions already
// on their way (polling the transport), so a game that ended just before
// the window closed is not left unanswered in the outbox.
void settleBeforeExit(double seconds);

}  // namespace onlinescores
