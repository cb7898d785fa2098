#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace ld::fw {

// The bare report dialog: the header with the report's title and
// explanation, the toolbar ("Visualizar Impressão", "Imprimir", "Editar
// Impressão", the device button with its menu, "Modo Texto", "Ajuda",
// "Fechar") and the area where each report puts its parameters. It shows
// docked as a page of the main window and frees itself when closed. What the
// buttons and the device menu do is the report form's (TsysFormReport).
class TDlgDialogReport : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 9999;

  explicit TDlgDialogReport(QWidget* parent = nullptr);
  ~TDlgDialogReport() override;

  // The images of the toolbar buttons. A second call raises
  // "LoadBitmaps: chamada invalida".
  void LoadBitmaps();
  QIcon image(int index) const { return m_images.value(index); }
  int helpContext() const { return kHelpContext; }

  // Where a report puts its parameter controls.
  QWidget* clientArea() const { return m_client; }
  QVBoxLayout* clientLayout() const { return m_clientLayout; }

  // Runs a handler and shows what it raises in an error box (a silent abort
  // shows nothing); the dialog stays open.
  static void runGuarded(const std::function<void()>& work);

  // --- Components reports and tests reach ----------------------------------------
  QWidget* def_Shape = nullptr;
  QLabel* def_labComentario = nullptr;
  QLabel* def_labDescComentario = nullptr;
  QToolBar* def_Toolbar3 = nullptr;
  QToolButton* def_btnVisualizar = nullptr;
  QToolButton* def_btnPrinter = nullptr;
  QToolButton* def_btnEdit = nullptr;
  QToolButton* def_btnCancelar = nullptr;
  QToolButton* def_btnHelp = nullptr;
  QToolButton* mnuDevice = nullptr;
  QCheckBox* chkModoTexto = nullptr;
  QMenu* popmnuDevice = nullptr;
  QActionGroup* deviceGroup = nullptr;
  QAction* mnuRTF = nullptr;
  QAction* mnuHTML = nullptr;
  QAction* mnuCSS2 = nullptr;
  QAction* mnuBMP = nullptr;
  QAction* mnuJPEG = nullptr;
  QAction* mnuLotus = nullptr;
  QAction* mnuQuattro = nullptr;
  QAction* mnuExcel = nullptr;
  QAction* mnuPDF = nullptr;
  QMenu* mnuTipoImpressora = nullptr;
  QActionGroup* printerModelGroup = nullptr;
  QList<QAction*> printerModelItems; // "Epson" .. "Rima", Tag 0 to 4 as data
  QAction* mnuScreen = nullptr;
  QAction* mnuPrinter = nullptr;

  // The file-device items, RTF to PDF.
  QList<QAction*> fileDeviceItems() const;
  // "Modo Texto" shows only in reports that print in text mode.
  void setTextModeVisible(bool visible);
  bool isTextModeVisible() const;
  // "Visualizar Impressão" is hidden in every report of the system.
  void setPreviewButtonVisible(bool visible);

protected:
  // Opens the help's contents.
  virtual void def_btnHelpClick();

private:
  void buildToolbar();
  void buildDeviceMenu();

  QList<QIcon> m_images;
  bool m_bitmapsLoaded = false;
  QAction* m_textModeItem = nullptr;
  QAction* m_previewItem = nullptr;
  QWidget* m_client = nullptr;
  QVBoxLayout* m_clientLayout = nullptr;
};

} // namespace ld::fw
