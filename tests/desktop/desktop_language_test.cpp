// Qt's own widgets speak the program's German with the distribution's
// catalogue of Qt's texts, and keep their English where it is missing.
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeView>
#include <functional>
#include <memory>
#include <ostream>

#include "app/program_main.h"
#include "desktop_support.h"
#include "tools/host_qt.h"
#include "windows/events.h"

namespace {

String CatalogueFolder() { return host_String(QLibraryInfo::path(QLibraryInfo::TranslationsPath)); }

bool CatalogueInstalled() { return QFile::exists(host_QString(CatalogueFolder() + "/qtbase_de.qm")); }

// A text as drawn, without the mark of its shortcut letter.
QString Drawn(QString text) { return text.remove('&'); }

TEST_F(Desktop, TheOpenAndSavePanelsSpeakGerman) {
  if (!CatalogueInstalled())
    GTEST_SKIP() << "no German catalogue of Qt's texts in " << CatalogueFolder()
                 << " (Debian package qt6-translations-l10n)";
  Run([this] {
    OpenWindow0();
    app_AddFileMenuActions();
    for (const char* key : {"super+o", "super+s"}) {
      SCOPED_TRACE(key);
      FocusWindow0();
      ASSERT_TRUE(XDo(std::string("key ") + key));
      QFileDialog* dialog = nullptr;
      ASSERT_TRUE(WaitFor([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }))
          << "no panel opened";
      const struct {
        QFileDialog::DialogLabel Label;
        const char* German;
      } labels[] = {{QFileDialog::LookIn, "Suchen in:"},
                    {QFileDialog::FileType, "Dateien des Typs:"},
                    {QFileDialog::Reject, "Abbrechen"}};
      for (const auto& label : labels)
        EXPECT_EQ(OnMain([&] { return Drawn(dialog->labelText(label.Label)); }), label.German);
      // The columns of the file list.
      const QString size = OnMain([&] {
        const auto* model = dialog->findChild<QFileSystemModel*>();
        return model ? model->headerData(1, Qt::Horizontal).toString() : QString();
      });
      EXPECT_EQ(size, "Größe");
      OnMain([&] {
        dialog->reject();
        return 0;
      });
      ASSERT_TRUE(WaitFor([] { return t_MenuQueue.Take().has_value(); }));
    }
  });
}

// The panels' file list gives sizes and dates in German too, whatever
// language the desktop speaks: a table of the desktop's LANG.
struct DesktopLang {
  const char* Name;
  const char* Lang;
};

void PrintTo(const DesktopLang& lang, std::ostream* out) { *out << lang.Lang; }

class DesktopPanelFigures : public Desktop, public testing::WithParamInterface<DesktopLang> {
 protected:
  void SetUp() override {
    // Read by Qt when the application starts; the LC_ variables would win.
    qputenv("LANG", GetParam().Lang);
    for (const char* name : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES"}) qunsetenv(name);
    Desktop::SetUp();
  }
};

// The size and the modification date of a file as the panel's file list
// shows them, once the list has it.
struct ListedFile {
  String Size, Date;
};

ListedFile ListedIn(QFileDialog* dialog, const QString& name) {
  ListedFile listed;
  WaitFor([&] {
    return OnMain([&] {
      const auto* view = dialog->findChild<QTreeView*>("treeView");
      const QAbstractItemModel* model = view ? view->model() : nullptr;
      if (!model) return false;
      for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        if (model->index(row, 0, view->rootIndex()).data().toString() != name) continue;
        listed.Size = host_String(model->index(row, 1, view->rootIndex()).data().toString());
        listed.Date = host_String(model->index(row, 3, view->rootIndex()).data().toString());
        return true;
      }
      return false;
    });
  });
  return listed;
}

TEST_P(DesktopPanelFigures, ThePanelsGiveSizesAndDatesInGerman) {
  if (!CatalogueInstalled())
    GTEST_SKIP() << "no German catalogue of Qt's texts in " << CatalogueFolder()
                 << " (Debian package qt6-translations-l10n)";
  const QString folder = host_QString(testing::TempDir()) + "korvel-panel-figures";
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  const QDateTime modified(QDate(2026, 3, 5), QTime(14, 7));
  const struct {
    const char* Name;
    qint64 Bytes;
  } files[] = {{"sechs.txt", 6}, {"mehr.txt", 1300}};
  for (const auto& file : files) {
    QFile f(folder + "/" + file.Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(QByteArray(file.Bytes, 'x')), file.Bytes);
    ASSERT_TRUE(f.flush());  // a later write would date the file anew
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  const QLocale german(QLocale::German, QLocale::Germany);
  // What the panel gave back (main thread).
  auto chosen = std::make_shared<String>();
  Run([&] {
    // The file chosen at the end: the list of German figures still hands the
    // panel the user's choice.
    const struct {
      const char* Panel;
      std::function<void()> Open;
      const char* Choice;
    } panels[] = {{"open",
                   [chosen] {
                     const std::vector<String> paths = host_Backend().RunOpenPanel({});
                     *chosen = paths.empty() ? "" : paths.front();
                   },
                   "sechs.txt"},
                  {"save", [chosen] { *chosen = host_Backend().RunSavePanel({}); }, "neu.txt"}};
    for (const auto& panel : panels) {
      SCOPED_TRACE(panel.Panel);
      host_DispatchAsync(panel.Open);
      QFileDialog* dialog = nullptr;
      ASSERT_TRUE(WaitFor([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; })) << "no panel opened";
      OnMain([&] {
        dialog->setDirectory(folder);
        return 0;
      });
      for (const auto& file : files) {
        SCOPED_TRACE(file.Name);
        const ListedFile listed = ListedIn(dialog, file.Name);
        EXPECT_EQ(listed.Size, host_String(german.formattedDataSize(file.Bytes)));
        EXPECT_EQ(listed.Date, "05.03.26 14:07");
      }
      const QString choice = folder + "/" + panel.Choice;
      OnMain([&] {
        // As the user types the name and presses the default button.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return 0;
        name->setText(panel.Choice);
        static_cast<QDialog*>(dialog)->accept();
        return 0;
      });
      ASSERT_TRUE(WaitFor([] { return OpenDialog<QFileDialog>() == nullptr; }));
      EXPECT_EQ(OnMain([chosen] { return *chosen; }), host_String(choice));
    }
  });
}

constexpr DesktopLang kDesktopLangs[] = {{"English", "en_US.UTF-8"}, {"C", "C"}};

INSTANTIATE_TEST_SUITE_P(DesktopLangs, DesktopPanelFigures, testing::ValuesIn(kDesktopLangs),
                         [](const testing::TestParamInfo<DesktopLang>& info) { return std::string(info.param.Name); });

// Without the catalogue the program starts all the same, with Qt's texts.
TEST(DesktopLanguage, QtKeepsItsEnglishWhereTheCatalogueIsMissing) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: DISPLAY is not set";
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(g_argc, g_argv);
  const auto cancel = [] {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return Drawn(box.button(QDialogButtonBox::Cancel)->text());
  };
  EXPECT_FALSE(app_InstallQtTranslations(testing::TempDir() + "korvel-no-catalogue"));
  EXPECT_EQ(cancel(), "Cancel");
  if (!CatalogueInstalled()) GTEST_SKIP() << "no German catalogue of Qt's texts in " << CatalogueFolder();
  EXPECT_TRUE(app_InstallQtTranslations(CatalogueFolder()));
  EXPECT_EQ(cancel(), "Abbrechen");
}

}  // namespace
