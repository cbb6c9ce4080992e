#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel Level;
    std::string Message;
};

// The engine's debug log. Lines go to the sink (stderr until one is set) unless a capture is
// active. Writing is safe from any thread (the save writer's logs its failures); a capture's
// entries are read on the thread that made it, once writers are done.
class Log {
public:
    // Receives every line written outside a capture; an empty function restores stderr. Set
    // once at start-up (a platform's own log), before other threads write.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);
    // Names the program on the lines written to stderr ("pellmar: error: ...", "pellmar: ..." for
    // information), as a command-line tool does; an empty name gives "[error] ...". Set once at
    // start-up, before other threads write.
    static void SetProgram(std::string program);

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Collects every line written while it lives (tests read them back). Captures nest:
    // the innermost one receives the lines.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<LogEntry>& Entries() const { return _entries; }
        // True when some captured line of `level` contains `text`.
        bool Contains(std::string_view text, LogLevel level) const;
        bool Contains(std::string_view text) const;
        void Clear() { _entries.clear(); }

    private:
        friend class Log;
        std::vector<LogEntry> _entries;
        Capture* _previous = nullptr;
    };
};

}  // namespace Engine
