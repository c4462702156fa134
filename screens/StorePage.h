// StorePage: whether this build has a store page to send players to. The
// address is a build setting; one under the reserved "example" domain
// (RFC 2606) is a placeholder, not a page: then the rate buttons are
// hidden and the rating prompt is never shown. A host (or a test) that
// knows the page may give its address.
#pragma once
#include <string>

namespace screens::storepage {

bool available();
const std::string& address();
void setAddress(const std::string& address);  // "" goes back to the build's setting

// True for an address a player could open: http(s), a host not under ".example".
bool isRealPage(const std::string& address);

}  // namespace screens::storepage
