// HexHost: the host services the hex screen uses (banner advert, language),
// forwarded to the platform bridge; without a bridge a call does nothing and
// the language is English, as with a host that lacks the method.
#pragma once

namespace hexhost {

void playAd(bool show);
bool isZh();

}  // namespace hexhost
