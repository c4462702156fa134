/*
 * Gathers the painters into one table by name and reads recipe values, falling back to defaults
 * for missing keys.
 */
#include "art/Painters.h"

#include <stdexcept>

namespace ag {

const PainterMap& painters() {
    // Filled on the first call and then shared unchanged; the language guarantees a single
    // initialisation even with several threads.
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

// The fallback covers only an absent key: a present value of the wrong type, null included, still
// throws.
float numberOr(const Json& recipe, const char* key, float fallback) {
    return recipe.contains(key) ? recipe[key].get<float>() : fallback;
}
int intOr(const Json& recipe, const char* key, int fallback) { return recipe.contains(key) ? recipe[key].get<int>() : fallback; }
std::string stringOr(const Json& recipe, const char* key, const std::string& fallback) {
    return recipe.contains(key) ? recipe[key].get<std::string>() : fallback;
}
void sizeOf(const Json& recipe, int& w, int& h) {
    // The recipe's name goes into the message so that the faulty entry can be found.
    if (!recipe.contains("size")) throw std::runtime_error(stringOr(recipe, "name", "?") + ": no size");
    w = recipe["size"][0].get<int>();
    h = recipe["size"][1].get<int>();
}

}  // namespace ag
