/*
 * Builds the desktop backend on Qt. The main thread is the application object's thread, and
 * dispatched work is queued into its event loop. Each panel builds a Qt file dialog, applies the
 * shared set-up (PrepareDialog, NameFilters), runs it modally and turns the chosen paths back into
 * Strings. The beep always runs on the main thread, and no sound files are loaded.
 */
#include "tools/host_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>
#include <QThread>

namespace {

// Gives one filter with every type's pattern, e.g. {"txt", "md"} gives "*.txt *.md". A catch-all
// "*" follows it when others are allowed. With no types at all, "*" is the only filter.
QStringList NameFilters(const std::vector<String>& types, bool others) {
  QStringList filters;
  if (!types.empty()) {
    QStringList patterns;
    for (const String& type : types) patterns << "*." + host_QString(type);
    filters << patterns.join(' ');
  }
  if (types.empty() || others) filters << "*";
  return filters;
}

// Joins title and message with a dash; when either is empty, the other stands alone.
QString PanelTitle(const String& title, const String& message) {
  if (message.empty()) return host_QString(title);
  if (title.empty()) return host_QString(message);
  return host_QString(title + " – " + message);
}

// Qt's file list gives sizes and dates in the desktop's language (the
// system locale) while the panels speak the program's: this list gives them
// in the program's language (QLocale's default) instead.
class ProgramLocaleFigures final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // Only the display role of a QFileSystemModel source is changed; every other role and source
  // passes through. Folders keep Qt's own text in the size column.
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
    const QModelIndex file = mapToSource(index);
    // The columns of Qt's file list: name, size, kind, date modified.
    if (index.column() == 1 && file.isValid() && !files->isDir(file))
      return QLocale().formattedDataSize(files->size(file));
    if (index.column() == 3 && file.isValid())
      return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
    return QIdentityProxyModel::data(index, role);
  }
};

// The dialogs are Qt's own on every desktop: the same behaviour everywhere,
// also without a desktop portal.
void PrepareDialog(QFileDialog& dialog, const String& prompt) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new ProgramLocaleFigures(&dialog));
  if (!prompt.empty()) dialog.setLabelText(QFileDialog::Accept, host_QString(prompt));
}

class HostQt final : public HostBackend {
 public:
  // False while no QCoreApplication exists.
  bool IsMainThread() const override {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
  }

  // With a queued connection, the work runs later in the event loop, even when this is called from
  // the main thread itself.
  void DispatchAsync(std::function<void()> work) override {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
  }

  std::vector<String> RunOpenPanel(const HostOpenPanelRequest& request) override {
    QFileDialog dialog(QApplication::activeWindow(), PanelTitle(request.Title, request.Message));
    PrepareDialog(dialog, request.Prompt);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A folder panel only when files are not asked for too; asking for both gives a file panel
    // with the type filters.
    if (request.Folders && !request.Files) {
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
      dialog.setFileMode(request.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
      dialog.setNameFilters(NameFilters(request.Types, false));
    }
    std::vector<String> paths;
    // A cancelled panel answers with no paths.
    if (dialog.exec() != QDialog::Accepted) return paths;
    for (const QString& path : dialog.selectedFiles()) paths.push_back(host_String(path));
    return paths;
  }

  String RunSavePanel(const HostSavePanelRequest& request) override {
    QFileDialog dialog(QApplication::activeWindow(), PanelTitle(request.Title, request.Message));
    PrepareDialog(dialog, request.Prompt);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(NameFilters(request.Types, request.OtherTypes));
    if (!request.NameLabel.empty())
      dialog.setLabelText(QFileDialog::FileName, host_QString(request.NameLabel));
    // Without CreateFolders the file list is read-only, so no folder can be made from the panel.
    if (!request.CreateFolders) dialog.setOption(QFileDialog::ReadOnly);
    dialog.selectFile(host_QString(request.DefaultName));
    // Cancelled, or accepted with nothing selected: an empty String.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return host_String(dialog.selectedFiles().front());
  }

  void SystemBeep() override {
    // Called from another thread, the beep is queued to the main thread.
    if (IsMainThread())
      QApplication::beep();
    else
      DispatchAsync([] { QApplication::beep(); });
  }

  // Qt's base libraries play no sound files: the bell is the desktop's beep.
  std::shared_ptr<HostSound> LoadSound(const String&) override { return nullptr; }
};

}  // namespace

std::unique_ptr<HostBackend> host_MakeQtBackend() { return std::make_unique<HostQt>(); }
