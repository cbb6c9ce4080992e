/*
 * Each line goes, under one mutex, to exactly one place: the innermost live capture, else the
 * sink, else stderr. The capture pointer, the sink and the program name are shared by all threads
 * and change only under that mutex. Captures form a stack linked through their previous pointers,
 * so they must be destroyed in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {

namespace {
Log::Capture* currentCapture = nullptr;
// Built on first use, so a line logged while other statics are initialised finds a constructed
// sink.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
// Lines may come from the save writer's thread as well as the frame thread.
std::mutex logMutex;
std::string& Program() {
    static std::string program;
    return program;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::SetSink(Sink sink) {
    std::lock_guard lock(logMutex);
    CurrentSink() = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(logMutex);
    if (currentCapture != nullptr) {
        currentCapture->_entries.push_back({level, std::string(message)});
        return;
    }
    // The sink runs with the mutex held, so it must not log or set the sink itself.
    if (const Sink& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    // The view may lack a closing null, so its length goes to fprintf as the precision, which must
    // be an int.
    const int length = static_cast<int>(message.size());
    if (const std::string& program = Program(); program.empty()) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), length, message.data());
    } else if (level == LogLevel::Info) {
        std::fprintf(stderr, "%s: %.*s\n", program.c_str(), length, message.data());
    } else {
        std::fprintf(stderr, "%s: %s: %.*s\n", program.c_str(), LevelName(level), length, message.data());
    }
}

void Log::SetProgram(std::string program) {
    std::lock_guard lock(logMutex);
    Program() = std::move(program);
}

Log::Capture::Capture() {
    std::lock_guard lock(logMutex);
    _previous = currentCapture;
    currentCapture = this;
}

Log::Capture::~Capture() {
    std::lock_guard lock(logMutex);
    currentCapture = _previous;
}

// An empty `text` matches any entry of that level, but there must be one.
bool Log::Capture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& entry : _entries) {
        if (entry.Level == level && entry.Message.find(text) != std::string::npos) return true;
    }
    return false;
}

bool Log::Capture::Contains(std::string_view text) const {
    for (const auto& entry : _entries) {
        if (entry.Message.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace Engine
