// velmora-scores' command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/service/ScoresService.h"

namespace velmora::scores {

struct ServerOptions {
    std::string dataDir;
    std::string database;  // postgresql://...; empty: SQLite in dataDir
    std::string databaseFile;  // holds the address, so its password is not on the command line
    std::string secretFile;
    std::string launcher;
    std::string host = "127.0.0.1";
    int port = 8080;
    int httpThreads = 64;
    int dbConnections = 8;
    ServiceConfig service;
};

struct OptionsParse {
    std::optional<ServerOptions> options;
    std::string error;  // empty with no options: --help was asked for
};

OptionsParse parseServerOptions(const std::vector<std::string>& args);
const char* serverUsage();

}  // namespace velmora::scores
