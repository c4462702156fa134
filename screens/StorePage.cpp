// StorePage: the build's store page, or none.
#include "screens/StorePage.h"

#include <algorithm>
#include <cctype>

#include "core/BuildSettings.h"

namespace screens::storepage {

namespace {
// The address given at run time, empty while none is set. Being a function-local static, it exists
// before its first use, even from another file's static initialiser.
std::string& given() {
    static std::string address;
    return address;
}
}  // namespace

bool isRealPage(const std::string& address) {
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos) return false;
    std::string kind = address.substr(0, scheme);
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (kind != "https" && kind != "http") return false;
    std::string host = address.substr(scheme + 3, address.find_first_of("/:?#", scheme + 3) - (scheme + 3));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (host.empty()) return false;
    const std::string reserved = ".example";
    return host != "example" && !(host.size() > reserved.size() && host.ends_with(reserved));
}

// The build's setting is copied once, on the first call; the given address is looked up each time.
const std::string& address() {
    static const std::string built = settings::storePageUrl;
    return given().empty() ? built : given();
}

void setAddress(const std::string& address) { given() = address; }

bool available() { return isRealPage(address()); }

}  // namespace screens::storepage
