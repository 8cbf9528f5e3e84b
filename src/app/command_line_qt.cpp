#include "app/command_line_qt.h"

#include <QCommandLineParser>
#include <iostream>

#include "app/program_main.h"
#include "tools/host_qt.h"
#include "tools/log.h"

namespace {

constexpr int kUsageError = 2;

// The options that QApplication and its platform take from the command line
// when they are made; a start with any of them runs as it did.
struct app_QtOption {
  const char* Name;
  bool TakesValue;
};
constexpr app_QtOption kQtOptions[] = {
    {"platform", true},     {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},       {"qwindowgeometry", true},    {"geometry", true},
    {"qwindowtitle", true}, {"title", true},              {"qwindowicon", true},
    {"icon", true},         {"session", true},            {"display", true},
    {"name", true},         {"style", true},              {"stylesheet", true},
    {"qmljsdebugger", true}, {"reverse", false},          {"sync", false},
    {"widgetcount", false}, {"testability", false},       {"nograb", false},
    {"dograb", false},
};

// Ours, and Qt's own, which are written with one dash: -platform is one
// option, not seven letters.
void app_AddOptions(QCommandLineParser& parser, const QCommandLineOption& help,
                    const QCommandLineOption& version) {
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(help);
  parser.addOption(version);
  for (const app_QtOption& qt : kQtOptions) {
    QCommandLineOption option(qt.Name, "", qt.TakesValue ? "value" : "");
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  parser.addPositionalArgument("file", "A source or object file to open.", "[file...]");
}

// Qt's help names the program "<executable_name>" while no application
// object exists: the usage line is ours.
QString app_HelpText(const QCommandLineParser& parser) {
  const QString text = parser.helpText();
  return "Usage: korvel [options] [file...]" + text.mid(text.indexOf('\n'));
}

}  // namespace

app_CommandLine app_ReadCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& errors) {
  const QCommandLineOption help({"h", "help"}, "Displays this help.");
  const QCommandLineOption version({"v", "version"}, "Displays the version.");
  QCommandLineParser parser;
  app_AddOptions(parser, help, version);
  if (!parser.parse(arguments)) {
    errors << "korvel: " << shownlogtext(host_String(parser.errorText()))
           << " 'korvel --help' lists the options.\n";
    return {kUsageError, {}};
  }
  if (parser.isSet(version)) {
    out << app_VersionLine() << "\n";
    return {0, {}};
  }
  if (parser.isSet(help)) {
    out << host_String(app_HelpText(parser));
    return {0, {}};
  }
  app_CommandLine line;
  for (const QString& name : parser.positionalArguments()) line.Names.push_back(host_String(name));
  return line;
}

std::optional<int> app_CommandLineEnd(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return app_ReadCommandLine(arguments, std::cout, std::cerr).Status;
}
