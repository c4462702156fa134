#include "art/Painters.h"

#include <stdexcept>

namespace ag {

const PainterMap& painters() {
    static const PainterMap map = [] {
        PainterMap m;
        addBlockPainters(m);
        addBoardPainters(m);
        addTextPainters(m);
        addButtonPainters(m);
        addScenePainters(m);
        addCreaturePainters(m);
        addEffectPainters(m);
        return m;
    }();
    return map;
}

float numberOr(const Json& spec, const char* key, float fallback) {
    return spec.contains(key) ? spec[key].get<float>() : fallback;
}
int intOr(const Json& spec, const char* key, int fallback) { return spec.contains(key) ? spec[key].get<int>() : fallback; }
std::string stringOr(const Json& spec, const char* key, const std::string& fallback) {
    return spec.contains(key) ? spec[key].get<std::string>() : fallback;
}
void sizeOf(const Json& spec, int& w, int& h) {
    if (!spec.contains("size")) throw std::runtime_error(stringOr(spec, "name", "?") + ": no size");
    w = spec["size"][0].get<int>();
    h = spec["size"][1].get<int>();
}

}  // namespace ag
