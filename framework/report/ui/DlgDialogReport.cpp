/*
 * Builds the widgets of the report dialog from top to bottom: header, toolbar with the device
 * menu, then the area for a report's parameters. The constructor fixes the order of the work: the
 * icons are loaded first, because the toolbar picks them by index, and the device menu is built
 * before the button that opens it. The controls start on the screen device with text mode off, the
 * same state in which a ReportFormEditor starts. Only "Ajuda" and "Fechar" are connected here; the
 * other controls are public members for the report form to connect.
 */
#include "framework/report/ui/DlgDialogReport.h"

#include "framework/base/Messages.h"
#include "framework/report/ReportFormEditor.h"
#include "framework/services/HtmlHelp.h"
#include "framework/ui/base/DialogParts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <exception>

namespace ld::fw {

namespace {

// The same nineteen images as the record-maintenance form, in its order.
const QList<QStyle::StandardPixmap>& imagePixmaps() {
  // The position in this list is the index that image() takes, so a new entry belongs at the end.
  // The toolbar uses 1 (detailed view), 5 (close), 6 (help) and 11 (contents view); an insertion
  // before them would shift their icons.
  static const QList<QStyle::StandardPixmap> pixmaps = {QStyle::SP_FileIcon,
                                                        QStyle::SP_FileDialogDetailedView,
                                                        QStyle::SP_DialogSaveButton,
                                                        QStyle::SP_DialogCancelButton,
                                                        QStyle::SP_TrashIcon,
                                                        QStyle::SP_DialogCloseButton,
                                                        QStyle::SP_DialogHelpButton,
                                                        QStyle::SP_FileDialogListView,
                                                        QStyle::SP_MessageBoxInformation,
                                                        QStyle::SP_DialogApplyButton,
                                                        QStyle::SP_DialogNoButton,
                                                        QStyle::SP_FileDialogContentsView,
                                                        QStyle::SP_DirHomeIcon,
                                                        QStyle::SP_MessageBoxCritical,
                                                        QStyle::SP_FileLinkIcon,
                                                        QStyle::SP_MediaPlay,
                                                        QStyle::SP_MessageBoxWarning,
                                                        QStyle::SP_TitleBarMenuButton,
                                                        QStyle::SP_BrowserStop};
  return pixmaps;
}

// The button goes to the end of the bar, so the order of the calls is the order on screen. The bar
// makes an action for it, which is the last of bar->actions() right after the call; buildToolbar
// counts on that to hide the preview button.
QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text, const QIcon& icon) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QLatin1String(name));
  button->setText(text);
  button->setToolTip(text);
  button->setIcon(icon);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  bar->addWidget(button);
  return button;
}

// The device button: as wide as its widest caption whatever device is
// chosen, so that choosing another device never moves the buttons after it.
class DeviceButton : public QToolButton {
public:
  using QToolButton::QToolButton;
  // The size hint depends on these captions, so the layout is told to ask for it again.
  void setCaptions(QStringList captions) {
    m_captions = std::move(captions);
    updateGeometry();
  }
  // Takes the normal hint, which already has room for the text now shown, and adds what the widest
  // caption needs beyond it. With a shown text of 100 pixels, a hint of 120 and a widest caption
  // of 140, the result is 120 + 40 = 160. Once the widest is chosen, the hint is 160 and nothing
  // is added.
  QSize sizeHint() const override {
    QSize hint = QToolButton::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int shown = metrics.size(Qt::TextShowMnemonic, text()).width();
    // Starting from the shown text keeps the difference from going negative when that text is not
    // among the captions, or when there are none. TextShowMnemonic leaves the "&" marks out of the
    // measure.
    int widest = shown;
    for (const QString& caption : m_captions)
      widest = std::max(widest, metrics.size(Qt::TextShowMnemonic, caption).width());
    hint.rwidth() += widest - shown;
    return hint;
  }
  // The same as the hint, so that a tight layout does not squeeze the button below its widest
  // caption.
  QSize minimumSizeHint() const override { return sizeHint(); }

private:
  QStringList m_captions;
};

} // namespace

TDlgDialogReport::TDlgDialogReport(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DlgDialogReport"));
  // Must come before buildToolbar(): with the list still empty, image() returns a null icon and
  // the buttons would have no picture.
  LoadBitmaps();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  def_Shape = new GradientShape(this);
  def_Shape->setObjectName(QStringLiteral("def_Shape"));
  def_Shape->setMinimumHeight(56);
  auto* header = new QVBoxLayout(def_Shape);
  header->setContentsMargins(12, 6, 12, 6);
  def_labComentario = new QLabel(QString::fromUtf8("Comentário"), def_Shape);
  def_labComentario->setObjectName(QStringLiteral("def_labComentario"));
  QFont title = def_labComentario->font();
  title.setBold(true);
  // Scaled from the label's own font, so the title follows the application's font: 10 points
  // become 13.
  title.setPointSizeF(title.pointSizeF() * 1.3);
  def_labComentario->setFont(title);
  def_labDescComentario = new QLabel(QString::fromUtf8("Descrição do comentário"), def_Shape);
  def_labDescComentario->setObjectName(QStringLiteral("def_labDescComentario"));
  def_labDescComentario->setWordWrap(true);
  for (QLabel* label : {def_labComentario, def_labDescComentario})
    label->setStyleSheet(QStringLiteral("color: white;"));
  header->addWidget(def_labComentario);
  header->addWidget(def_labDescComentario);
  layout->addWidget(def_Shape);
  layout->addWidget(sunkenLine(this));

  buildToolbar();
  layout->addWidget(def_Toolbar3);
  layout->addWidget(sunkenLine(this));

  m_client = new QWidget(this);
  m_client->setObjectName(QStringLiteral("clientArea"));
  m_clientLayout = new QVBoxLayout(m_client);
  m_clientLayout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(m_client);
  // The stretch takes the spare height, so the parameter area stays directly below the toolbar
  // instead of spreading over the dialog.
  layout->addStretch(1);
}

TDlgDialogReport::~TDlgDialogReport() = default;

// The constructor makes the one permitted call, so a later call finds the flag set. Without the
// check the icons would be appended a second time, 38 entries instead of 19.
void TDlgDialogReport::LoadBitmaps() {
  if (m_bitmapsLoaded) RaiseSysDatabaseError(QStringLiteral("LoadBitmaps: chamada invalida"));
  QStyle* style = QApplication::style();
  for (QStyle::StandardPixmap pixmap : imagePixmaps())
    m_images << style->standardIcon(pixmap);
  m_bitmapsLoaded = true;
}

void TDlgDialogReport::buildToolbar() {
  def_Toolbar3 = new QToolBar(this);
  def_Toolbar3->setObjectName(QStringLiteral("def_Toolbar3"));
  QStyle* style = QApplication::style();
  def_btnVisualizar = toolButton(def_Toolbar3, "def_btnVisualizar", QString::fromUtf8("Visualizar Impressão"),
                                 style->standardIcon(QStyle::SP_FileDialogContentsView));
  // Reports run through "Imprimir" and the device menu; the button stays hidden.
  m_previewItem = def_Toolbar3->actions().last();
  // Visibility is set on the toolbar's action and not on the button, because QToolBar shows and
  // hides an added widget through its action.
  m_previewItem->setVisible(false);
  def_btnPrinter = toolButton(def_Toolbar3, "def_btnPrinter", QStringLiteral("Imprimir"),
                              QIcon::fromTheme(QStringLiteral("document-print"), image(11)));
  def_btnEdit = toolButton(def_Toolbar3, "def_btnEdit", QString::fromUtf8("Editar Impressão"), image(1));
  def_Toolbar3->addSeparator();

  // Creates popmnuDevice, which setMenu below needs.
  buildDeviceMenu();
  // Kept in a local of its own type because setCaptions does not exist in QToolButton, the type of
  // mnuDevice. All the captions are given at once, so the width is settled before the first
  // choice.
  auto* device = new DeviceButton(def_Toolbar3);
  QStringList captions;
  for (const ReportDeviceItem& item : reportDeviceItems())
    captions << item.buttonCaption;
  device->setCaptions(captions);
  mnuDevice = device;
  mnuDevice->setObjectName(QStringLiteral("mnuDevice"));
  // Must name the device that buildDeviceMenu leaves checked, the screen.
  mnuDevice->setText(QString::fromUtf8("Imprimir &para o 'Vídeo'"));
  mnuDevice->setMenu(popmnuDevice);
  // A press anywhere on the button opens the menu; choosing a device is all it does, and printing
  // stays with "Imprimir".
  mnuDevice->setPopupMode(QToolButton::InstantPopup);
  mnuDevice->setToolButtonStyle(Qt::ToolButtonTextOnly);
  mnuDevice->setAutoRaise(true);
  def_Toolbar3->addWidget(mnuDevice);

  chkModoTexto = new QCheckBox(QStringLiteral("Modo Texto"), def_Toolbar3);
  chkModoTexto->setObjectName(QStringLiteral("chkModoTexto"));
  // Hidden unless a report that prints in text mode shows it.
  m_textModeItem = def_Toolbar3->addWidget(chkModoTexto);
  m_textModeItem->setVisible(false);
  def_Toolbar3->addSeparator();

  def_btnHelp = toolButton(def_Toolbar3, "def_btnHelp", QStringLiteral("Ajuda"), image(6));
  def_btnCancelar = toolButton(def_Toolbar3, "def_btnCancelar", QStringLiteral("Fechar"), image(5));
  connect(def_btnCancelar, &QToolButton::clicked, this, &QWidget::close);
  // Guarded because an exception must not leave a slot and reach Qt's event loop. The call goes to
  // the virtual handler, so a descendant's own help runs under the same guard.
  connect(def_btnHelp, &QToolButton::clicked, this, [this] { runGuarded([this] { def_btnHelpClick(); }); });
}

// Creates the actions first and places them afterwards, so the order in the menu comes from the
// addActions and addAction calls and not from the order of creation.
void TDlgDialogReport::buildDeviceMenu() {
  popmnuDevice = new QMenu(this);
  popmnuDevice->setObjectName(QStringLiteral("popmnuDevice"));
  deviceGroup = new QActionGroup(this);
  deviceGroup->setExclusive(true);
  // The device number travels as the action's data, so a handler of the group can turn the chosen
  // action back into a report::Device. The menu as parent only owns the action; it does not show
  // it. One exclusive group spans the file devices, the screen and the printer, so checking one
  // clears the others across the separators.
  const auto item = [this](report::Device device) {
    const ReportDeviceItem& d = reportDeviceItem(device);
    auto* action = new QAction(d.caption, popmnuDevice);
    action->setObjectName(d.itemName);
    action->setCheckable(true);
    action->setData(static_cast<int>(device));
    deviceGroup->addAction(action);
    return action;
  };
  mnuRTF = item(report::Device::RTF);
  mnuHTML = item(report::Device::HTML);
  mnuCSS2 = item(report::Device::CSS2);
  mnuBMP = item(report::Device::BMP);
  mnuJPEG = item(report::Device::JPEG);
  mnuLotus = item(report::Device::Lotus);
  mnuQuattro = item(report::Device::Quattro);
  mnuExcel = item(report::Device::Excel);
  mnuPDF = item(report::Device::PDF);
  mnuScreen = item(report::Device::Screen);
  mnuPrinter = item(report::Device::Printer);
  // fileDeviceItems() reads the members, so all nine must be assigned by now.
  popmnuDevice->addActions(fileDeviceItems());
  popmnuDevice->addSeparator();

  mnuTipoImpressora = popmnuDevice->addMenu(QStringLiteral("&Modo texto para [Epson]"));
  mnuTipoImpressora->setObjectName(QStringLiteral("mnuTipoImpressora"));
  // Text mode starts off, and the printer models apply only to it.
  mnuTipoImpressora->menuAction()->setEnabled(false);
  printerModelGroup = new QActionGroup(this);
  printerModelGroup->setExclusive(true);
  for (report::TextPrinterModel model : printerModels()) {
    QAction* action = mnuTipoImpressora->addAction(printerModelName(model));
    action->setCheckable(true);
    action->setData(static_cast<int>(model));
    printerModelGroup->addAction(action);
    printerModelItems << action;
  }
  // Needs at least one model in printerModels(), and the first has to be the one named in the
  // submenu's caption above, "Epson".
  printerModelItems.front()->setChecked(true);
  popmnuDevice->addSeparator();
  popmnuDevice->addAction(mnuScreen);
  popmnuDevice->addAction(mnuPrinter);
  mnuScreen->setChecked(true);
}

// Decides both which file devices the menu shows and in what order. An action created in
// buildDeviceMenu but left out here would belong to the group without appearing in the menu.
QList<QAction*> TDlgDialogReport::fileDeviceItems() const {
  return {mnuRTF, mnuHTML, mnuCSS2, mnuBMP, mnuJPEG, mnuLotus, mnuQuattro, mnuExcel, mnuPDF};
}

void TDlgDialogReport::setTextModeVisible(bool visible) {
  m_textModeItem->setVisible(visible);
}

// Asks the action and not the check box, so the answer is right even before the dialog is on
// screen, when a widget's own isVisible() is still false.
bool TDlgDialogReport::isTextModeVisible() const {
  return m_textModeItem->isVisible();
}

void TDlgDialogReport::setPreviewButtonVisible(bool visible) {
  m_previewItem->setVisible(visible);
}

void TDlgDialogReport::def_btnHelpClick() {
  THtmlHelp::ApplicationHelp(HelpCommand::Contents);
}

// The specific types are caught ahead of std::exception, so that an abort stays silent and a
// database error shows its own message() instead of what(). A thrown object of no listed type
// passes through to the caller.
void TDlgDialogReport::runGuarded(const std::function<void()>& work) {
  QString text;
  try {
    work();
    return;
  } catch (const EAbort&) {
    return;
  } catch (const db::DbError& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  }
  // Reached only after a failure, since success and abort return above. The box opens once the
  // catch block has ended and the exception is released.
  ShowErrorMessage(text);
}

} // namespace ld::fw
