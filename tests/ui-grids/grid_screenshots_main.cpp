// Renders the grid pages of the main window to PNG files for the documentation:
//   grid_screenshots <folder>
// with a few users, zones and names filled in and the event file of the test
// data opened. Run it under a real display server, for example
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" grid_screenshots docs
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "support/window_shots.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/qt_translations.h"

namespace {

using zelvox::image::EditorState;

void fillExample(EditorState& s) {
  struct User {
    int row;
    const char* code;
    const char* rights;  // partition A, partition B, arm only, bypass
  } const users[] = {{2, "1357", "1011"},
                     {3, "2468", "1100"},
                     {4, "9021", "0110"},
                     {5, "4444", "1001"},
                     {8, "7310", "1000"}};
  for (const User& u : users) {
    auto& row = s.PassGrid[static_cast<std::size_t>(u.row)];
    row[1] = u.code;
    row[6] = "00";
    for (int p = 0; p < 4; ++p) {
      row[static_cast<std::size_t>(2 + p)] = std::string(1, u.rights[p]);
    }
  }
  struct Zone {
    int zone;
    const char* partition;
    const char* type;
    const char* chime;
  } const zones[] = {{1, "0", "1", "1"}, {2, "0", "2", "0"}, {3, "0", "0", "0"}, {4, "1", "0", "0"},
                     {5, "1", "3", "0"}, {6, "2", "6", "0"}, {7, "2", "4", "0"}};
  for (const Zone& z : zones) {
    auto& row = s.ZonesGrid[static_cast<std::size_t>(z.zone)];
    row[1] = z.partition;
    row[3] = z.type;
    row[8] = z.chime;
  }
  const char* zoneNames[] = {"Porta frente", "Hall entrada", "Sala",         "Cozinha",
                             "Garagem",      "Dep\xF3sito",  "Escrit\xF3rio"};
  for (std::size_t i = 0; i < std::size(zoneNames); ++i) {
    s.names.SGNameZones.texts[i] = zoneNames[i];
  }
  s.names.SGNameUsers.texts[1] = "Jo\xE3o";
  s.names.SGNameUsers.texts[2] = "Marina";
  s.PhonesGrid[1][2] = "01133224455";
  s.PhonesGrid[4][2] = "011987654321";
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zelvox::ui::installQtTranslations(app);  // as the program does
  const std::optional<QDir> out = zelvox::test::shotFolder(argc, argv);
  if (!out) {
    return 2;
  }
  QTemporaryDir config;  // no settings of the user's own
  zelvox::ui::MainWindow::Options options;
  options.settingsPath = config.filePath(QStringLiteral("settings2000.ini"));
  const QString events = QStringLiteral(ZELVOX_TEST_DATA_DIR "/grid_events.evm");
  options.files.open = [&events](QWidget*, const zelvox::ui::FileKind&, const QString&) {
    return events;
  };
  zelvox::ui::ProgramWindows windows(options);
  zelvox::ui::MainWindow& w = windows.main();
  fillExample(w.editorState());
  if (!w.UpdateEEPROM()) {
    std::fprintf(stderr, "example configuration rejected\n");
    return 1;
  }
  const EditorState example = w.editorState();
  w.ShowEEPROM();
  w.editorState().names = example.names;
  w.ShowEEPROM();
  w.OpenEventsExecute();
  w.show();

  const zelvox::test::PageShot shots[] = {
      {"TabSheet1", "grid-senhas.png"},      {"TabSheet6", "grid-zonas.png"},
      {"TabSheet3", "grid-comunicacao.png"}, {"TabSheet10", "grid-mensagens.png"},
      {"TabSheet4", "grid-eventos.png"},     {"TabSheet8", "grid-codigos.png"}};
  return zelvox::test::shootPages(w, *out, shots);
}
