// Qt's own widgets speak the program's German with the distribution's
// catalogue of Qt's texts, and keep their English where it is missing.
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QPushButton>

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
