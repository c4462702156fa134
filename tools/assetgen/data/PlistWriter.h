// PlistWriter: builds an XML property list (the format sprite packers and
// particle editors write) with a fixed layout, so equal input gives equal
// bytes. Numbers are written in the shortest form of their float value.
// Depends on: the standard library.
#pragma once
#include <string>

namespace ag {

class PlistWriter {
public:
    PlistWriter();
    void beginDict();
    void endDict();
    void key(const std::string& k);
    void string(const std::string& v);
    void integer(long long v);
    void real(double v);
    void boolean(bool v);
    // Finishes the document and returns it.
    std::string finish();

private:
    void line(const std::string& text);
    std::string out_;
    int depth_ = 0;
};

std::string shortestNumber(double v);
std::string xmlEscape(const std::string& s);

}  // namespace ag
