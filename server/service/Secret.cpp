#include "server/service/Secret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "server/base/Random.h"

namespace velmora::scores {
namespace {

constexpr size_t kSecretBytes = 32;

std::runtime_error failure(const std::filesystem::path& path, const std::string& what) {
    return std::runtime_error("secret file " + path.string() + ": " + what);
}

std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

}  // namespace

std::string loadOrCreateSecret(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL: two instances starting together never overwrite each other's secret.
        const std::string hex = toHex(randomBytes(kSecretBytes)) + "\n";
        int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out >= 0) {
            const bool ok = ::write(out, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size()) &&
                            ::fsync(out) == 0;
            ::close(out);
            if (!ok) {
                std::filesystem::remove(path);
                throw failure(path, "cannot be written");
            }
        } else if (errno != EEXIST) {
            throw failure(path, std::string("cannot be made: ") + std::strerror(errno));
        }
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) throw failure(path, std::string("cannot be read: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw failure(path, "is not a regular file");
    }
    if ((st.st_mode & 077) != 0) {
        ::close(fd);
        throw failure(path, "can be read by others; make it 0600 (chmod 600)");
    }
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    std::string text(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const std::string secret = text.size() == kSecretBytes * 2 ? fromHex(text) : std::string();
    if (secret.size() != kSecretBytes) throw failure(path, "does not hold 64 hex digits");
    return secret;
}

}  // namespace velmora::scores
