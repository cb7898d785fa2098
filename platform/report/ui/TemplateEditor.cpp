/*
 * Edits a report template, held by value in m_template, through a tree of its elements and a
 * property grid, beside a preview. Tree items carry raw pointers into m_template, so the tree must
 * be rebuilt after elements are added, removed or replaced, before such a pointer is read again.
 * Selecting an item fills the grid; an edit goes through applyProperty to the element and then to
 * changed, which marks the template modified, signals it and starts the preview delay. When the
 * delay ends, refreshPreview passes the template to the preview factory and shows the result.
 */
#include "platform/report/ui/TemplateEditor.h"

#include "platform/report/TemplateIo.h"
#include "platform/report/TemplateProperties.h"
#include "platform/report/ui/PageViewer.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ld::report::ui {

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kPointerRole = Qt::UserRole + 1;

// Each tree item holds a typed pointer to the element it shows (the kind role
// tells which type); reading it as another type gives null.
template <class T> void setElement(QTreeWidgetItem* item, T* element) {
  item->setData(0, kPointerRole, QVariant::fromValue(element));
}

template <class T> T* elementOf(const QTreeWidgetItem* item) {
  return item->data(0, kPointerRole).value<T*>();
}

// Gives the start of a new component's name; addComponent appends the number that makes it unique.
const char* componentPrefix(ComponentKind kind) {
  switch (kind) {
  case ComponentKind::Label:
    return "ppLabel";
  case ComponentKind::Field:
    return "ppDBText";
  case ComponentKind::Variable:
    return "ppSystemVariable";
  case ComponentKind::Line:
    return "ppLine";
  case ComponentKind::Box:
    return "ppShape";
  case ComponentKind::Image:
    return "ppImage";
  case ComponentKind::SubReport:
    return "ppSubReport";
  }
  return "pp";
}

} // namespace

TemplateEditor::TemplateEditor(QWidget* parent)
    : QWidget(parent), m_tree(new QTreeWidget), m_grid(new QTableWidget(0, 2)), m_viewer(new PageViewer),
      m_message(new QLabel) {
  setWindowTitle(QStringLiteral("Editar Impressão"));
  auto* toolbar = new QToolBar;
  toolbar->addAction(QStringLiteral("Salvar"), this, [this] { save(); });
  auto* addMenu = new QMenu(this);
  const std::pair<ComponentKind, const char*> kinds[] = {
      {ComponentKind::Label, "Texto"},       {ComponentKind::Field, "Campo"},
      {ComponentKind::Variable, "Variável"}, {ComponentKind::Line, "Linha"},
      {ComponentKind::Box, "Retângulo"},     {ComponentKind::Image, "Imagem"}};
  for (const auto& [kind, caption] : kinds) {
    // A plain copy, because a structured binding cannot be captured by a lambda in C++17.
    const ComponentKind k = kind;
    addMenu->addAction(QString::fromUtf8(caption), this, [this, k] { addComponent(k); });
  }
  auto* addButton = new QToolButton;
  addButton->setText(QStringLiteral("Novo componente"));
  addButton->setMenu(addMenu);
  addButton->setPopupMode(QToolButton::InstantPopup);
  toolbar->addWidget(addButton);
  toolbar->addAction(QStringLiteral("Excluir"), this, [this] { removeSelected(); });
  toolbar->addAction(QStringLiteral("Atualizar visualização"), this, [this] { refreshPreview(); });

  m_tree->setHeaderLabel(QStringLiteral("Bandas e componentes"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("Propriedade"), QStringLiteral("Valor")});
  m_grid->horizontalHeader()->setStretchLastSection(true);
  m_grid->verticalHeader()->hide();

  auto* left = new QSplitter(Qt::Vertical);
  left->addWidget(m_tree);
  left->addWidget(m_grid);
  auto* split = new QSplitter(Qt::Horizontal);
  split->addWidget(left);
  split->addWidget(m_viewer);
  split->setStretchFactor(1, 2);
  m_viewer->setZoomMode(PageViewer::ZoomMode::PageWidth);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toolbar);
  layout->addWidget(split, 1);
  layout->addWidget(m_message);

  // Selection drives the grid: whatever changes the current item refills it, except while
  // rebuildTree blocks the tree's signals.
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { fillGrid(); });
  connect(m_grid, &QTableWidget::cellChanged, this, &TemplateEditor::gridEdited);
  // Each change restarts this single-shot timer, so a burst of edits causes one preview refresh,
  // 250 ms after the last of them.
  m_previewTimer.setSingleShot(true);
  m_previewTimer.setInterval(250);
  connect(&m_previewTimer, &QTimer::timeout, this, &TemplateEditor::refreshPreview);
  // The default factory, used until setPreviewFactory replaces it: the template is handed to
  // m_standalone, which starts the report to be previewed.
  m_factory = [this](const ReportTemplate& t) {
    m_standalone.setTemplate(t);
    return m_standalone.start();
  };
}

TemplateEditor::~TemplateEditor() = default;

void TemplateEditor::setTemplate(const ReportTemplate& report, const QString& fileName) {
  m_template = report;
  m_fileName = fileName;
  m_modified = false;
  // The assignment above replaced the elements the old items pointed to, so the tree is rebuilt
  // before anything else; the empty name selects the report itself.
  rebuildTree(QString());
  refreshPreview();
}

bool TemplateEditor::openFile(const QString& fileName) {
  try {
    // loadTemplate runs before setTemplate is entered, so a file that fails to load leaves the
    // current template, file name and modified flag as they were.
    setTemplate(loadTemplate(fileName), fileName);
    return true;
  } catch (const TemplateError& e) {
    m_error = QString::fromUtf8(e.what());
    showMessage(m_error);
    return false;
  }
}

// Takes effect at once. With an empty factory refreshPreview returns early and the viewer keeps
// the document it has.
void TemplateEditor::setPreviewFactory(PreviewFactory factory) {
  m_factory = std::move(factory);
  refreshPreview();
}

bool TemplateEditor::save() {
  try {
    saveTemplate(m_template, m_fileName);
  } catch (const TemplateError& e) {
    m_error = QString::fromUtf8(e.what());
    showMessage(m_error);
    return false;
  }
  // Reached only after a successful write; a failed save leaves the template marked as modified.
  m_modified = false;
  showMessage(QStringLiteral("Gravado em %1").arg(m_fileName));
  emit saved(m_fileName);
  return true;
}

void TemplateEditor::showMessage(const QString& text) {
  m_message->setText(text);
}

// Adds the band and, below it, its components. A sub-report component gets its own section as
// children, so addBand and addSection call each other down to the deepest nested report.
QTreeWidgetItem* TemplateEditor::addBand(QTreeWidgetItem* parent, Band& band) {
  auto* item =
      new QTreeWidgetItem(parent, {QStringLiteral("%1 (%2)").arg(band.name, bandKindName(band.kind))});
  item->setData(0, kKindRole, BandElement);
  setElement(item, &band);
  for (Component& c : band.components) {
    auto* ci = new QTreeWidgetItem(item, {QStringLiteral("%1 (%2)").arg(c.name, componentKindName(c.kind))});
    ci->setData(0, kKindRole, ComponentElement);
    setElement(ci, &c);
    if (c.kind == ComponentKind::SubReport && c.subReport) addSection(ci, *c.subReport);
  }
  return item;
}

void TemplateEditor::addSection(QTreeWidgetItem* parent, Section& section) {
  // Adds the bands whose kind is listed, in the order they have in the section; the order of the
  // kinds in the list has no effect.
  auto bandsOf = [&](std::initializer_list<BandKind> kinds) {
    for (Band& b : section.bands)
      for (BandKind k : kinds)
        if (b.kind == k) addBand(parent, b);
  };
  bandsOf({BandKind::Title, BandKind::PageHeader});
  // Groups come between the page header and the detail bands, and their header and footer are
  // added only when present.
  for (Group& g : section.groups) {
    auto* gi = new QTreeWidgetItem(parent, {QStringLiteral("%1 (group %2)").arg(g.name, g.field)});
    gi->setData(0, kKindRole, GroupElement);
    setElement(gi, &g);
    if (g.header) addBand(gi, *g.header);
    if (g.footer) addBand(gi, *g.footer);
  }
  bandsOf({BandKind::Detail, BandKind::Summary, BandKind::PageFooter});
}

// Builds the tree anew from m_template and selects the named element, or the report when the name
// is empty or not found. Expects every element to be in place, since the new items take their
// addresses.
void TemplateEditor::rebuildTree(const QString& selectName) {
  // Clearing the tree and setting the current item would emit currentItemChanged and fill the grid
  // from a tree still being built. The explicit fillGrid at the end makes up for the blocked
  // signals.
  m_tree->blockSignals(true);
  m_tree->clear();
  auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("%1 (report)").arg(m_template.name)});
  root->setData(0, kKindRole, ReportElement);
  setElement(root, &m_template);
  addSection(root, m_template.body);
  m_tree->expandAll();
  m_tree->setCurrentItem(root);
  m_tree->blockSignals(false);
  if (!selectName.isEmpty()) select(selectName);
  fillGrid();
}

// Finds an element by name, ignoring case, and makes it current; the first match in tree order
// wins. An empty name means the report.
bool TemplateEditor::select(const QString& name) {
  if (name.isEmpty()) {
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    return true;
  }
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    const QString text = (*it)->text(0);
    // Item texts begin with the name, so the part before the first space is compared: "Group1
    // (group Code)" gives "Group1". The report's item is passed over, so that an element sharing
    // its name can still be found.
    if (text.section(u' ', 0, 0).compare(name, Qt::CaseInsensitive) == 0 &&
        (*it)->data(0, kKindRole) != ReportElement) {
      m_tree->setCurrentItem(*it);
      return true;
    }
  }
  return false;
}

// The band that new components go to: the selected one, or the one holding the selected component.
// Null for the report, a group or no selection.
Band* TemplateEditor::selectedBand() const {
  const QTreeWidgetItem* item = m_tree->currentItem();
  if (!item) return nullptr;
  // Component items are always created directly under their band's item, so one step up is enough.
  if (item->data(0, kKindRole).toInt() == ComponentElement) item = item->parent();
  if (!item || item->data(0, kKindRole).toInt() != BandElement) return nullptr;
  return elementOf<Band>(item);
}

void TemplateEditor::fillGrid() {
  // Filling the cells emits cellChanged; without this flag gridEdited would write each value back
  // and mark the template as modified.
  m_filling = true;
  m_grid->setRowCount(0);
  const QTreeWidgetItem* item = m_tree->currentItem();
  if (item) {
    // The kind role has to be read first, as it decides which pointer type elementOf may ask for
    // and so which property list and reader apply.
    const auto kind = ElementKind(item->data(0, kKindRole).toInt());
    QList<PropertyInfo> props;
    std::function<QString(const QString&)> get;
    switch (kind) {
    case ReportElement:
      props = reportProperties();
      get = [t = elementOf<ReportTemplate>(item)](const QString& n) { return propertyText(*t, n); };
      break;
    case BandElement:
      props = bandProperties();
      get = [b = elementOf<Band>(item)](const QString& n) { return propertyText(*b, n); };
      break;
    case GroupElement:
      props = groupProperties();
      get = [g = elementOf<Group>(item)](const QString& n) { return propertyText(*g, n); };
      break;
    case ComponentElement: {
      const Component* c = elementOf<Component>(item);
      props = componentProperties(c->kind);
      get = [c](const QString& n) { return propertyText(*c, n); };
      break;
    }
    }
    m_grid->setRowCount(int(props.size()));
    for (int row = 0; row < props.size(); ++row) {
      const PropertyInfo& p = props.at(row);
      auto* nameItem = new QTableWidgetItem(p.name);
      // Left without the editable flag, because gridEdited uses this text as the property name.
      nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      m_grid->setItem(row, 0, nameItem);
      const QString value = get(p.name);
      m_grid->setItem(row, 1, new QTableWidgetItem(value));
      if (p.type == PropertyType::Choice || p.type == PropertyType::Bool) {
        auto* combo = new QComboBox;
        combo->addItems(p.type == PropertyType::Bool ? QStringList{"true", "false"} : p.choices);
        // Set before the connection below, so showing the present value does not count as an edit.
        combo->setCurrentText(value);
        // Copied for the lambda, since the property list is gone by the time the user picks a
        // choice.
        const QString name = p.name;
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, name](const QString& text) { applyProperty(name, text, true); });
        m_grid->setCellWidget(row, 1, combo);
      }
    }
  }
  m_filling = false;
}

void TemplateEditor::gridEdited(int row, int column) {
  if (m_filling || column != 1) return;
  applyProperty(m_grid->item(row, 0)->text(), m_grid->item(row, 1)->text(), true);
}

// Edits the selected element from code. The error is cleared first because applyProperty sets it
// on failure but does not reset it on success.
bool TemplateEditor::setProperty(const QString& property, const QString& value) {
  m_error.clear();
  applyProperty(property, value, false);
  return m_error.isEmpty();
}

// Common path for grid edits and setProperty: the selected item's kind picks the element type, and
// setPropertyText parses and stores the value or explains the refusal. Only an accepted value
// reaches changed.
void TemplateEditor::applyProperty(const QString& property, const QString& value, bool fromGrid) {
  QTreeWidgetItem* item = m_tree->currentItem();
  if (!item) return;
  QString error;
  bool ok = false;
  switch (ElementKind(item->data(0, kKindRole).toInt())) {
  case ReportElement:
    ok = setPropertyText(*elementOf<ReportTemplate>(item), property, value, &error);
    break;
  case BandElement:
    ok = setPropertyText(*elementOf<Band>(item), property, value, &error);
    break;
  case GroupElement:
    ok = setPropertyText(*elementOf<Group>(item), property, value, &error);
    break;
  case ComponentElement:
    ok = setPropertyText(*elementOf<Component>(item), property, value, &error);
    break;
  }
  if (!ok) {
    m_error = error;
    showMessage(error);
    // Postponed to the event loop because the refill removes the combo box or cell editor whose
    // signal may still be running.
    if (fromGrid) QTimer::singleShot(0, this, [this] { fillGrid(); }); // back to the value in effect
    return;
  }
  showMessage(QString());
  // These two properties appear in the item texts, a group showing both its name and its field, so
  // only they require a new tree.
  changed(property == u"name" || property == u"field");
}

void TemplateEditor::changed(bool structural) {
  m_modified = true;
  // A new name shows in the tree; rebuilt once the grid's edit is over.
  if (structural) QTimer::singleShot(0, this, [this] { rebuildTree(currentElementName()); });
  emit templateChanged();
  m_previewTimer.start();
}

// Empty for the report or when nothing is selected, which makes rebuildTree select the report.
QString TemplateEditor::currentElementName() const {
  const QTreeWidgetItem* item = m_tree->currentItem();
  if (!item) return {};
  switch (ElementKind(item->data(0, kKindRole).toInt())) {
  case BandElement:
    return elementOf<Band>(item)->name;
  case GroupElement:
    return elementOf<Group>(item)->name;
  case ComponentElement:
    return elementOf<Component>(item)->name;
  default:
    return {};
  }
}

QString TemplateEditor::addComponent(ComponentKind kind) {
  Band* band = selectedBand();
  if (!band) {
    showMessage(QStringLiteral("Selecione uma banda"));
    return {};
  }
  const QString prefix = QString::fromLatin1(componentPrefix(kind));
  QString name;
  // Takes the first number free among components, bands and groups alike: with ppLabel1 and
  // ppLabel2 in use the new label is ppLabel3.
  for (int n = 1;; ++n) {
    name = prefix + QString::number(n);
    if (!m_template.findComponent(name) && !m_template.findBand(name) && !m_template.findGroup(name)) break;
  }
  Component c;
  c.kind = kind;
  c.name = name;
  c.rect = {0, 0, kind == ComponentKind::Line ? 50.0 : 30.0, kind == ComponentKind::Line ? 0.0 : 5.0};
  if (kind == ComponentKind::Label) c.text = QStringLiteral("Texto");
  // Growing the vector may move the band's other components in memory, leaving their tree items
  // with stale pointers, so rebuildTree follows before any item is read.
  band->components.push_back(c);
  m_modified = true;
  rebuildTree(name);
  emit templateChanged();
  m_previewTimer.start();
  return name;
}

// Only components can be removed; with the report, a band or a group selected it shows a message
// and returns false.
bool TemplateEditor::removeSelected() {
  QTreeWidgetItem* item = m_tree->currentItem();
  if (!item || item->data(0, kKindRole).toInt() != ComponentElement) {
    showMessage(QStringLiteral("Selecione um componente"));
    return false;
  }
  const Component* component = elementOf<Component>(item);
  Band* band = elementOf<Band>(item->parent());
  // Copied because the rebuild deletes the items; the name is what brings the selection back to
  // the band.
  const QString bandName = band->name;
  band->components.erase(std::remove_if(band->components.begin(), band->components.end(),
                                        [&](const Component& c) { return &c == component; }),
                         band->components.end());
  m_modified = true;
  rebuildTree(bandName);
  emit templateChanged();
  m_previewTimer.start();
  return true;
}

void TemplateEditor::refreshPreview() {
  // A refresh asked for directly also covers the edits still waiting for the delay, so the pending
  // one is dropped.
  m_previewTimer.stop();
  if (!m_factory) return;
  try {
    // The factory runs before setDocument, so when it throws the viewer keeps the previous
    // document and only the message changes.
    m_viewer->setDocument(std::make_shared<PreviewDocument>(m_factory(m_template)));
  } catch (const std::exception& e) {
    showMessage(QString::fromUtf8(e.what()));
  }
}

} // namespace ld::report::ui
