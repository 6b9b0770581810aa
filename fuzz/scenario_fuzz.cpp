// Fuzz target for the scenario parser: any bytes must give a scenario or a ScenarioError, never a
// crash, a hang or another exception. Each command's own text, parsed again, must give the same
// command: what the runner reports as "the command" is exactly what it ran.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/scenario_parser.h"

using headless::ScenarioError;
using headless::ScenarioParser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto scenario = ScenarioParser::Parse(text, "fuzz.scenario");
        int previous = 0;
        for (const auto& command : scenario.commands) {
            if (command.line <= previous || command.text.empty()) std::abort();
            previous = command.line;
            const auto again = ScenarioParser::Parse(command.text, "again.scenario");
            if (again.commands.size() != 1) std::abort();
            if (again.commands[0].verb != command.verb || again.commands[0].args != command.args)
                std::abort();
        }
    } catch (const ScenarioError& error) {
        if (error.Line() < 0 || error.Reason().empty()) std::abort();
    }
    return 0;
}
