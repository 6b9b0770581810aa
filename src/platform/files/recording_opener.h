// RecordingOpener: the opener of the headless host. It remembers every address and file it was asked
// to open, in order, and starts nothing. A file's opening ends as scripted: by default at once as
// opened; FailNext, MissingNext and HangNext shape the next one (a hang counts as handed over once
// the grace time has passed on the host's clock, which Advance moves). Safe from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/external_opener.h"

namespace platform {

class RecordingOpener final : public ExternalOpener {
  public:
      explicit RecordingOpener(double graceSeconds = 2.0) : graceSeconds_(graceSeconds) {}

      void OpenAddress(const std::string& url) override;
      // Answers inside the call, except a hang, whose answer comes from Advance.
      void OpenFile(const std::string& path, OpenCallback onEnded) override;

      // The next file opening: the program ends with this status (0 is a success).
      void FailNext(int exitStatus);
      // The next file opening: the program cannot be started.
      void MissingNext();
      // The next file opening: the program never ends.
      void HangNext();
      // Time passes for the openings that hang; those past the grace time are answered as handed over.
      void Advance(double seconds);

      std::vector<std::string> Addresses() const;
      std::vector<std::string> Files() const;
      void Clear();

  private:
      enum class Script { Open, Exit, Missing, Hang };
      struct Hanging {
          std::string path;
          double waited = 0;
          OpenCallback onEnded;
      };

      double graceSeconds_;
      mutable std::mutex mutex_;
      std::vector<std::string> addresses_;
      std::vector<std::string> files_;
      Script next_ = Script::Open;
      int nextStatus_ = 0;
      std::vector<Hanging> hanging_;
};

}  // namespace platform
