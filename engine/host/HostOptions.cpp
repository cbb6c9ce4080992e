/*
 * Turns the command line into HostOptions and builds the usage and help texts. ParseHostOptions
 * makes the usage text first, because every refusal is an Exception that ends with it. Each
 * argument is split at "=" where it applies, matched against the known names, and its value
 * fetched and checked on the spot. Help and version requests only set a flag here; answering them
 * is left to the caller.
 */
#include "engine/host/HostOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Exception.h"

namespace Engine {

namespace {

// The whole value must be digits that fit Number: "12x" fails because parsing stops before its
// end, and 3000000000 is out of range for an int.
template <class Number>
Number ParseNumber(std::string_view option, std::string_view value, std::string_view usage) {
    Number number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The minus sign is tested separately because from_chars accepts "-5" for a signed type, and a
    // negative frame count means no limit to Host::KeepGoing.
    if (value.starts_with('-') || error != std::errc() || end != value.data() + value.size()) {
        throw Exception(std::string(option) + " needs a whole number of 0 or more, not '" + std::string(value) +
                        "'.\n" + std::string(usage));
    }
    return number;
}

bool EndsWithPng(std::string_view name) {
    constexpr std::string_view extension = ".png";
    // Without this the subtraction below would wrap around for a shorter name, and substr would
    // throw.
    if (name.size() < extension.size()) return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    // Ignores case, so "shot.PNG" passes. The cast matters because tolower is undefined for
    // negative values, which a plain char can hold for bytes outside ASCII.
    return std::equal(tail.begin(), tail.end(), extension.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::string HostUsage(std::string_view command) {
    return "usage: " + std::string(command) +
           " [--headless] [--frames N] [--screenshot FILE] [--scene PATH] [--resources DIR] [--seed N]\n"
           "  --headless         run without a window at a fixed frame time of 1/60 s\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame as a PNG file\n"
           "  --scene PATH       the first scene, a resource path (default Scenes/Battle)\n"
           "  --resources DIR    read the game's resources from DIR\n"
           "  --seed N           seed the random source with N, so runs repeat exactly\n"
           "  --help, -h         print this help and exit\n"
           "  --version          print the version and exit\n";
}

std::string HostHelp(const GameIdentity& game) {
    std::string help = HostUsage(game.Command);
    help +=
        "keys:\n"
        "  Escape, Ctrl+Q     quit, as the window's close button does (so do SIGINT,\n"
        "                     SIGTERM, SIGHUP and SIGQUIT)\n";
    help += game.HelpKeys;
    // Host hands the names to Files under the same condition, so the help names a default folder
    // only when the run would have one.
    if (!game.Application.empty()) {
        // Where SDL's preference path lies on a Linux desktop; the run makes the folder.
        const std::string folder = game.Organization + "/" + game.Application + "/";
        help += "data folder: $XDG_DATA_HOME/" + folder + "\n             (else ~/.local/share/" + folder + ")\n";
        help += game.HelpDataFiles;
    }
    help +=
        "exit codes:\n"
        "  0                  the run ended as asked (its frames, a quit key, the close\n"
        "                     button, a signal), or --help or --version answered\n"
        "  1                  the game could not start (it says why), a failure went\n"
        "                     unobserved, or the screenshot or the newest state could\n"
        "                     not be written\n"
        "  2                  a bad option\n";
    return help;
}

HostOptions ParseHostOptions(int argc, const char* const* argv, std::string_view command) {
    const std::string usage = HostUsage(command);
    HostOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::optional<std::string_view> inlineValue;
        // Splits at the first "=" only: "--scene=a=b" gives the value "a=b". An argument without
        // the two dashes stays whole, so "-h=x" ends up as an unknown option.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        // The option's value, from after "=" or the next argument.
        const auto value = [&](std::string_view what) -> std::string_view {
            if (inlineValue) {
                if (inlineValue->empty())
                    throw Exception(std::string(arg) + " needs " + std::string(what) + ".\n" + usage);
                return *inlineValue;
            }
            // An empty next argument is refused just as an empty value after "=" is.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                throw Exception(std::string(arg) + " needs " + std::string(what) + ".\n" + usage);
            }
            // Moves the loop past the argument it used, so an option must call this no more than
            // once.
            return argv[++i];
        };
        const auto flag = [&](bool& target) {
            // Otherwise "--headless=no" would switch the flag on.
            if (inlineValue) throw Exception(std::string(arg) + " takes no value.\n" + usage);
            target = true;
        };
        if (arg == "--headless") {
            flag(options.Headless);
        } else if (arg == "--help" || arg == "-h") {
            flag(options.ShowHelp);
        } else if (arg == "--version") {
            flag(options.ShowVersion);
        } else if (arg == "--frames") {
            // 0 is allowed and ends the run before its first frame. When an option is repeated,
            // the last value stands.
            options.Frames = ParseNumber<int>(arg, value("a number of frames"), usage);
        } else if (arg == "--seed") {
            // Seed 0 counts as given, since Host tests whether a seed is present and not what it
            // is.
            options.Seed = ParseNumber<std::uint64_t>(arg, value("a number"), usage);
        } else if (arg == "--screenshot") {
            options.Screenshot = value("a file name");
            // The picture is always a PNG; a name that says otherwise would mislead whoever opens it.
            if (!EndsWithPng(options.Screenshot)) {
                throw Exception("--screenshot writes a PNG file, so its name must end in .png, not '" +
                                options.Screenshot + "'.\n" + usage);
            }
        } else if (arg == "--scene") {
            options.FirstScene = value("a scene's resource path");
        } else if (arg == "--resources") {
            options.ResourcesFolder = value("a folder");
        } else {
            // Quotes argv[i] and not `arg`, so the message shows what was typed, with any "=value"
            // part. No value was fetched on this branch, so `i` still points at the option.
            throw Exception("Unknown option '" + std::string(argv[i]) + "'.\n" + usage);
        }
    }
    return options;
}

}  // namespace Engine
