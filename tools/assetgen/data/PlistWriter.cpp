/*
 * Builds a property list as one growing string. The constructor writes the header, each later call
 * appends one line indented by the current depth, and finish returns the text with its closing
 * tag. The caller must follow each key with its value and close each dictionary it opens.
 */
#include "data/PlistWriter.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace ag {

PlistWriter::PlistWriter() {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
}

void PlistWriter::line(const std::string& text) {
    out_.append(static_cast<size_t>(depth_) * 4, ' ');
    out_ += text;
    out_ += '\n';
}

void PlistWriter::beginDict() {
    line("<dict>");
    ++depth_;
}
void PlistWriter::endDict() {
    // Lowered before the line is written, so the closing tag lines up with its opening tag.
    --depth_;
    line("</dict>");
}
void PlistWriter::key(const std::string& k) { line("<key>" + xmlEscape(k) + "</key>"); }
void PlistWriter::string(const std::string& v) { line("<string>" + xmlEscape(v) + "</string>"); }
void PlistWriter::integer(long long v) { line("<integer>" + std::to_string(v) + "</integer>"); }
void PlistWriter::real(double v) { line("<real>" + shortestNumber(v) + "</real>"); }
void PlistWriter::boolean(bool v) { line(v ? "<true/>" : "<false/>"); }

std::string PlistWriter::finish() {
    if (depth_ != 0) throw std::runtime_error("unbalanced property list");
    return out_ + "</plist>\n";
}

std::string shortestNumber(double v) {
    if (!std::isfinite(v)) throw std::runtime_error("property lists hold finite numbers only");
    // Also catches negative zero, which would otherwise come out as "-0".
    if (v == 0) return "0";
    // Single precision is what the readers keep; its shortest form is tidy.
    char buf[64];
    // Narrowing first keeps the text short: a float 0.35 widened to double would print as
    // 0.3499999940395355.
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return std::string(buf, res.ptr);
}

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace ag
