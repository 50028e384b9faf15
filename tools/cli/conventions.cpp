#include "tools/cli/conventions.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "text/message_text.h"

namespace {

// GNU's layout: "-h, --help", long-only options indented as if they had a short one, the
// value's name after the option, and the program's own texts around the options.
class HelpLayout : public CLI::Formatter {
  public:
    explicit HelpLayout(const ProgramTexts& texts) : texts_(texts) { column_width(HelpColumn); }

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
        std::string text = texts_.usage;
        if (*texts_.description != '\0') text += std::string("\n") + texts_.description;
        std::string options = make_groups(app, mode);
        while (!options.empty() && options.back() == '\n') options.pop_back();
        text += options + "\n";
        if (*texts_.footer != '\0') text += std::string("\n") + texts_.footer;
        return text;
    }

    std::string make_option_name(const CLI::Option* option, bool) const override {
        std::string names;
        for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
        if (names.empty()) names = "    ";
        for (const std::string& name : option->get_lnames()) names += "--" + name + ", ";
        return names.substr(0, names.size() - 2);
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
    }

  private:
    ProgramTexts texts_;
};

// Edits (a letter added, dropped, changed or two swapped) from one name to the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// CLI11 names the option at the start of these faults: "--digits: 1 required TEXT missing",
// "csv was given a disallowed flag override".
std::string OptionNamed(const CLI::App& app, std::string_view message) {
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            if (message.rfind("--" + name + ":", 0) == 0 || message.rfind(name + " ", 0) == 0) return "--" + name;
        }
    }
    return "";
}

int ReportParseFault(const CLI::App& app, const ProgramTexts& texts, const CLI::ParseError& fault, std::FILE* err) {
    const std::string message = fault.what();
    const std::string option = OptionNamed(app, message);
    if (dynamic_cast<const CLI::ValidationError*>(&fault) != nullptr) {
        // The checks of this program word these faults themselves, the value quoted.
        std::fprintf(err, "%s: %s\n", texts.name, message.c_str());
        return CommandLineFault;
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&fault) != nullptr && !option.empty()) {
        const bool flag = message.find("flag override") != std::string::npos;
        return ReportUsageFault(err, texts.name, flag ? "option takes no value" : "missing value after", option);
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&fault) != nullptr) return ReportUsageFault(err, texts.name, message);
    char shown[400];
    ShowForMessage(message, shown, sizeof shown, 200);
    return ReportUsageFault(err, texts.name, shown);
}

// What the library set aside: an unknown option (with the known one it is close to) or an
// argument beyond those the command line takes. After the first "--", the end of the options,
// every word is an argument, whatever it looks like.
int ReportLeftOver(const CLI::App& app, const ProgramTexts& texts, std::FILE* err) {
    bool ended = false;
    for (const std::string& left : app.remaining()) {
        if (left == "--" && !ended) {
            ended = true;
            continue;
        }
        if (ended || left.size() < 2 || left[0] != '-') {
            return ReportUsageFault(err, texts.name, "unexpected argument", left);
        }
        const std::string close = CloseOption(app, left);
        if (close.empty()) return ReportUsageFault(err, texts.name, "unknown option", left);
        return ReportUsageFault(err, texts.name, "unknown option", left, "(did you mean " + close + "?)");
    }
    return -1;
}

// The library lets a flag take an empty value, "true" or "{}" after '=' (--csv=, --csv=true)
// while it refuses --csv=1: any value given to a flag is refused alike, as getopt does. The
// help and the version are answered where they stand, so the look stops at them.
int ReportFlagValue(const CLI::App& app, const ProgramTexts& texts, int argc, char** argv, std::FILE* err) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view word(argv[k]);
        if (word == "--" || word == "-h" || word == "-V" || word == "--help" || word == "--version") return -1;
        const std::size_t equals = word.find('=');
        if (word.size() < 3 || word.substr(0, 2) != "--" || equals == std::string_view::npos) continue;
        const std::string name(word.substr(0, equals));
        const CLI::Option* option = app.get_option_no_throw(name);
        if (option != nullptr && option->get_expected_max() == 0) {
            return ReportUsageFault(err, texts.name, "option takes no value", name);
        }
    }
    return -1;
}

}  // namespace

std::string VersionText(std::string_view program) {
    std::string text = program == "korvel" ? "KORVEL " : std::string(program) + " (KORVEL) ";
    text += KORVEL_VERSION;
    text += "\nCopyright (C) 2026 the KORVEL developers\n"
            "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

void SetUpCommandLine(CLI::App& app, const ProgramTexts& texts) {
    app.name(texts.name);
    app.formatter(std::make_shared<HelpLayout>(texts));
    // As getopt has it: the last of a repeated option counts, and a flag takes no value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->disable_flag_override();
    app.allow_extras();
    app.set_help_flag();
}

namespace {

// Last in the option list, as GNU programs list them; answered where they stand, before the
// values after them are checked.
void AddHelpAndVersion(CLI::App& app, std::string_view program) {
    app.add_flag_callback("-h,--help", [] { throw CLI::CallForHelp(); }, "show this help and exit")
        ->trigger_on_parse();
    const std::string version = VersionText(program);
    app.add_flag_callback("-V,--version", [version] { throw CLI::CallForVersion(version, 0); },
                          "show the version and exit")
        ->trigger_on_parse();
}

}  // namespace

int ReadArguments(CLI::App& app, const ProgramTexts& texts, int argc, char** argv, std::FILE* out,
                     std::FILE* err) {
    AddHelpAndVersion(app, texts.name);
    if (const int fault = ReportFlagValue(app, texts, argc, argv, err); fault >= 0) return fault;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), out);
        return 0;
    } catch (const CLI::CallForVersion& version) {
        std::fputs(version.what(), out);
        return 0;
    } catch (const CLI::ParseError& fault) {
        return ReportParseFault(app, texts, fault, err);
    }
    return ReportLeftOver(app, texts, err);
}

int ReadBareCommandLine(const ProgramTexts& texts, int argc, char** argv, std::FILE* out, std::FILE* err) {
    CLI::App app;
    SetUpCommandLine(app, texts);
    return ReadArguments(app, texts, argc, argv, out, err);
}

std::string Quoted(std::string_view text) {
    char shown[400];
    ShowForMessage(text, shown, sizeof shown, 80);
    return "'" + std::string(shown) + "'";
}

int ReportUsageFault(std::FILE* err, std::string_view program, std::string_view what, std::string_view text,
                     std::string_view remark) {
    std::string line = std::string(program) + ": " + std::string(what);
    if (!text.empty()) line += " " + Quoted(text);
    if (!remark.empty()) line += " " + std::string(remark);
    std::fprintf(err, "%s\n", line.c_str());
    std::fprintf(err, "Try '%.*s --help' for more information.\n", static_cast<int>(program.size()), program.data());
    return CommandLineFault;
}

int ReportBadValue(std::FILE* err, std::string_view program, std::string_view what, std::string_view text) {
    std::fprintf(err, "%.*s: %.*s %s\n", static_cast<int>(program.size()), program.data(), static_cast<int>(what.size()),
                 what.data(), Quoted(text).c_str());
    return CommandLineFault;
}

std::string CloseOption(const CLI::App& app, std::string_view unknown) {
    const std::string_view typed = unknown.substr(0, unknown.find('='));
    if (typed.size() < 3 || typed.substr(0, 2) != "--") return "";
    const std::string_view word = typed.substr(2);
    std::string best;
    // More edits than these make another word; a letter or two could be the start of any.
    std::size_t bestDistance = word.size() < 3 ? 0 : word.size() < 5 ? 1 : 2;
    int starts = 0;
    std::string started;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            if (name.rfind(word, 0) == 0) {
                ++starts;
                started = "--" + name;
            }
            const std::size_t distance = EditDistance(word, name);
            if (distance > 0 && distance <= bestDistance && (best.empty() || distance < bestDistance)) {
                best = "--" + name;
                bestDistance = distance;
            }
        }
    }
    if (best.empty() && starts == 1) best = started;
    return best;
}

CLI::Validator WholeNumberIn(long low, long high) {
    const std::string range = "(" + std::to_string(low) + " to " + std::to_string(high) + ")";
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, fault] = std::from_chars(text.data(), end, value);
            if (fault == std::errc::invalid_argument || stop != end) return "not a whole number " + range + " " + Quoted(text);
            if (fault == std::errc::result_out_of_range || value < low || value > high) {
                return "out of range " + range + " " + Quoted(text);
            }
            return std::string();
        },
        "");
}
