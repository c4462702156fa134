/*
 * Both calls are inert here: advert requests are dropped and isZh is false.
 */
#include "hex/HexHost.h"

namespace hexhost {

void playAd(bool) {}
bool isZh() { return false; }

}  // namespace hexhost
