// The engine's log: information, warning and error lines to stderr, or to a capture in tests.
// Debug lines are hidden unless verbose output was asked for.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sl {

// How serious a line is; Debug lines are the ones hidden by default.
enum class LogLevel { Debug, Info, Warning, Error };

// One line as a capture keeps it.
struct LogLine {
    LogLevel level;
    std::string text;
};

// Where every part of the program writes its lines.
class Log {
  public:
    static void Debug(const std::string& text) { Write(LogLevel::Debug, text); }
    static void Info(const std::string& text) { Write(LogLevel::Info, text); }
    static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
    static void Error(const std::string& text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, const std::string& text);

    // Debug lines reach stderr only when verbose; captures always see them.
    static void SetVerbose(bool verbose);
};

// While alive, every log line goes into `lines` instead of stderr. Captures nest.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines;
    bool Contains(const std::string& fragment) const;
    int Count(const std::string& fragment) const;

  private:
    LogCapture* previous_;
};

}  // namespace sl
